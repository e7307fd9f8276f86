// Reading the number at the start of a dialog's edit text.
#pragma once

// Reads a decimal integer from the start of text the way sscanf's "%d" does:
// leading white space and one sign are accepted, reading stops at the first
// character that is not a digit. A number beyond the range of int gives
// INT_MIN or INT_MAX instead of the undefined result of sscanf. Returns false
// and leaves value untouched when the text holds no number at its start.
bool ReadLeadingInt(const char* text, int& value);

// Limits that the settings dialogs apply after reading.
int ClampInt(int value, int low, int high);
