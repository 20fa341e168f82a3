#pragma once
// Chart pictures as PNG bytes, written for speed: a chart is mostly long runs
// of one colour repeated from row to row, so the "up" filter alone with the
// fastest deflate level packs it as tightly as trying every filter on every
// row (what a general image writer does) at a third of the time.

#include <optional>
#include <string>

class QImage;

// The picture as an 8-bit RGB PNG; nothing when it cannot be encoded.
std::optional<std::string> EncodePng(const QImage& picture);
