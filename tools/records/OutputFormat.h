// The formats the records are written in.
#pragma once

enum class OutputFormat {
    Text,  // a table for people
    Json,  // JSON Lines: one object per record
    Csv,   // RFC 4180, one header line before the first record
};
