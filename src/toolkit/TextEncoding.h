#pragma once

#include <QString>

#include <string>

// Texts are held and stored as the bytes the files carry. What the user types is stored
// as UTF-8, so any script survives saving and loading; stored bytes that are not UTF-8
// (older files in an 8-bit code page) are shown as Latin-1 and written back unchanged as
// long as nobody edits them.
QString TextFromStored(const std::string& bytes);
std::string StoredFromText(const QString& text);
