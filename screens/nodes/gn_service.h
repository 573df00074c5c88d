// Hand commands to generic nodes from the screens: the authorization check that the confirmed
// commands make before they open their box.
#pragma once

// Refuses a command to a user with no authorization: clears the focused field's menu target (so
// that no screen opens), shows the access-denied phrase and asks for the authorization prompt.
// Returns true when the command is refused.
bool Deny_if_no_authorization();
