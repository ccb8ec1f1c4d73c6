#pragma once

// The settings dialog's resource and its controls.
#define IDD_SCREENSAVER_SETTINGS 200
#define IDC_PERIOD 201
#define IDC_MODE 202
#define IDC_TEXT 203
