#pragma once

#include <QByteArray>
#include <optional>

// The subtitle's text in UTF-8 without a byte-order mark, when it came in another encoding that
// the detector names with confidence. Nothing (the subtitle is placed as it came) for text that
// is UTF-8 already, with or without a mark, or plain ASCII; for data holding a zero byte (the
// pictures of a VobSub ".sub", UTF-16); for text whose encoding is not detected with
// confidence; and for bytes the detected encoding cannot read.
std::optional<QByteArray> subtitleInUtf8(const QByteArray &text);
