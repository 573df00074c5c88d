// Get member of the access-code screens: the authorization code of the row.
#pragma once

void Get_auth_code();
