#pragma once
// The ids of the launcher's texts (KindletStrings.rc), which the launcher and its tests both carry.
// 500 and 501 stay free: they are the question asked before uninstalling an older product.
// Read by the resource compiler too: definitions only.

#define IDS_KINDLET_CAPTION 600
// The command line was refused; %s: the first problem found.
#define IDS_COMMAND_LINE_REFUSED 601
// %s: the option as written, with its "-" or "/".
#define IDS_UNKNOWN_OPTION 602
// %s: the option as written.
#define IDS_MSIARGS_WITHOUT_TEXT 603
// %s: the option as written; %s: its opening delimiter.
#define IDS_MSIARGS_NOT_CLOSED 604
// %s: the package's path.
#define IDS_PACKAGE_IN_USE 605
