// The commands and strings that the framework itself knows. Macros, because the resource compiler reads
// this file too.
#pragma once

#define IDS_APP_TITLE 57344
#define IDS_IDLE_MESSAGE 57345
#define IDS_HELP_MODE_MESSAGE 57346

#define ID_FILE_NEW 57600
#define ID_APP_ABOUT 57664
#define ID_APP_EXIT 57665
#define ID_HELP_INDEX 57666
#define ID_HELP_FINDER 57667
#define ID_HELP_USING 57668
#define ID_CONTEXT_HELP 57669
#define ID_HELP 57670
#define ID_DEFAULT_HELP 57671

#define IDS_NOT_AN_INTEGER 61712
#define IDS_OUT_OF_RANGE 61714
#define IDS_NOT_UNSIGNED 61719
