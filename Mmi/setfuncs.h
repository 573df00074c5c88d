// Set functions that choose how changes on the focused field are audited.  The set dispatch
// keeps auditing off on an open screen whatever they choose.
#pragma once

void Audit_nothing();      // audit_mode 0
void Audit_changes();      // audit_mode 1
void Audit_forced();       // audit_mode 2: written even when unchanged
void Audit_messagebox();   // audit_mode 3: a prepared entry
