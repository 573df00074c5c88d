#include "Mmi/setfuncs.h"

#include "Mmi/mmiid.h"

void Audit_nothing() { audit_mode = AUDIT_NONE; }
void Audit_changes() { audit_mode = AUDIT_CHANGE; }
void Audit_forced() { audit_mode = AUDIT_FORCED; }
void Audit_messagebox() { audit_mode = AUDIT_PREPARED; }
