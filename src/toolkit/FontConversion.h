#pragma once

#include "model/TxFontDesc.h"

#include <QFont>

// The stored font description of a picked font.
CTxFontDesc FontDescFromQFont(const QFont& font);
// The font that draws a stored description: face, height (negative: the character
// height in pixels; positive: the cell height), weight, italic, underline, strike-out.
QFont QFontFromDesc(const CTxFontDesc& desc);
