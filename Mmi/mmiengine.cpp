#include "Mmi/mmiengine.h"

void Audit_capture_field() {}
void Audit_capture_dialog() {}
void Audit_write() {}

void Mmi_engine_reset() { Msgbox_reset(); }
