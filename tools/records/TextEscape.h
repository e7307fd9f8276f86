// Making arbitrary bytes (file names above all) safe for each output format.
#pragma once

#include <string>
#include <string_view>

// Appends text as valid UTF-8: every byte that does not start a well-formed
// sequence is replaced by U+FFFD.
void AppendValidUtf8(std::string& out, std::string_view text);

// Appends text as the inside of a JSON string: valid UTF-8, with quotes,
// backslashes and control characters escaped.
void AppendJsonString(std::string& out, std::string_view text);

// Appends one CSV field, quoted (RFC 4180) when it holds a comma, quote, CR
// or LF; always valid UTF-8.
void AppendCsvField(std::string& out, std::string_view text);

// Appends text for a terminal or a log line: valid UTF-8 with control
// characters written as \xNN, so a file name cannot move the cursor.
void AppendPrintable(std::string& out, std::string_view text);
std::string Printable(std::string_view text);

// Columns a UTF-8 text takes on a terminal: East Asian wide and full-width
// characters take two, everything else one.
int DisplayWidth(std::string_view utf8);
