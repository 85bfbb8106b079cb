// The numbers of the program's resources, commands and controls. Macros, because the resource compiler
// reads this file too.
#pragma once

#include "framework/standard_ids.h"

// The frame's menu, accelerators and names, and the program's icon, which also means "working".
#define IDR_MAINFRAME 128
#define IDI_IDLE 153
#define IDR_TRAY_MENU 159

#define ID_CONTINUE 32771
#define ID_STOP 32772
#define ID_ROUND_OFF_CHECKING 32773
#define ID_INPUT_DATA 32777
#define ID_PREFERENCES 32781
#define ID_CPU 32782
#define ID_OPEN_WINDOW 32784
#define ID_TRAY_ICON 32788
#define ID_NO_ICON 32789
#define ID_PRIORITY 32793
#define ID_START_AT_BOOT 32797
#define ID_AFFINITY 32800
#define ID_CONTENTS 32802

#define IDC_STATIC (-1)

#define IDD_ABOUT 100

#define IDD_TEST_DATA 132
#define IDC_EXPR 1001
#define IDC_PGEN_OUTPUT_FILE 1006
#define IDC_PGEN_LINE 1007
#define IDC_EXPR_FILE 1008
#define IDC_EXPR_FILE_LINE 1009
#define IDC_WORK_PGEN 1050
#define IDC_WORK_EXPR_FILE 1051
#define IDC_WORK_EXPR 1052
#define IDC_PGEN_INPUT_FILE 1053
#define IDC_PGEN_OUTPUT_FILE_LABEL 1054
#define IDC_PGEN_INPUT_FILE_LABEL 1055
#define IDC_PGEN_LINE_LABEL 1056
#define IDC_EXPR_FILE_LABEL 1057
#define IDC_EXPR_FILE_LINE_LABEL 1058

#define IDD_CPU 133
#define IDC_CPU_INFO 1056

#define IDD_PREFERENCES 135
#define IDC_TWO_BACKUP_FILES 1001
#define IDC_RUN_ON_BATTERY 1002
#define IDC_CUMULATIVE_TIMING 1003
#define IDC_OUTPUT_ITERATIONS 1005
#define IDC_DISK_WRITE_TIME 1006
#define IDC_RESULTS_FILE_ITERATIONS 1008

#define IDD_PRIORITY 146
#define IDC_PRIORITY 1029

#define IDD_AFFINITY 151
#define IDC_CPU_NUMBER 1030
#define IDC_CPU_NUMBER_LABEL 1038
#define IDC_ANY_CPU 1039

#define IDD_CONTENTS 155
#define IDC_CONTENTS 1002
