// Numbers of the program's resources: dialogs, menu, toolbar, icon, strings,
// commands and controls. Menu, toolbar and string table share the command
// numbers, so a command's tooltip is the string with the command's number.
#pragma once

// Dialog templates.
#define IDD_ABOUTBOX 100
#define IDD_BELMIRA_FORM 101
#define IDD_INPUT_DEVICE 129
#define IDD_A49FREQ 158
#define IDD_NOISE_CANCEL_LVL 164

// Menu, toolbar, toolbar bitmap, icon and document string of the main frame.
#define IDR_MAINFRAME 128

// Commands of the view (the main frame's menu and toolbar).
#define ID_INPUT_DEVICE 32773
#define ID_A49_FREQUENCY 159
#define ID_NOISE_CANCEL_LEVEL 165
#define ID_RANGE_LOW 166
#define ID_RANGE_MIDDLE 168
#define ID_RANGE_HIGH 169
#define ID_NOTATION_ENGLISH 184
#define ID_NOTATION_GERMAN 185
#define ID_NOTATION_ITALIAN 183
#define ID_NOTATION_OLD_JAPANESE 182
#define ID_NOTATION_JAPANESE 206
// Shows or hides the fine strip (needle, cents figure, strobe) under the form.
#define ID_FINE_STRIP 32774
// Help contents, handled by the main frame.
#define ID_HELP_CONTENTS 137

// Controls of the tuner form (IDD_BELMIRA_FORM).
#define IDC_DETECTED_HZ 1054
#define IDC_REFERENCE_HZ 1055
#define IDC_NOTE_DETAIL 1057
#define IDC_START_STOP 1084

// Controls of the settings dialogs.
#define IDC_DEVICE_LIST 1018
#define IDC_A49_EDIT 1031
#define IDC_NOISE_EDIT 1037

// Error messages shown with AfxMessageBox.
#define IDP_MEMORY_ALLOC_FAILED 61446
#define IDP_WAVEIN_QUERY_FAILED 61447
#define IDP_WAVEIN_OPEN_FAILED 61448
#define IDP_WAVEIN_CLOSE_FAILED 61449
#define IDP_WAVEIN_LOST 61450

// Statics without an id of their own.
#define IDC_STATIC (-1)
