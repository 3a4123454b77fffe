#include "retrieval/SubtitleEncoding.h"

#include "retrieval/RetrievalLog.h"

#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <memory>
#include <uchardet/uchardet.h>

namespace {

// Below this many bytes outside ASCII the detector guesses: a line with one "ü" comes out as
// a Mac or ISO-8859-3 text. A real subtitle in a language that needs them has hundreds.
constexpr qsizetype MinimumForeignBytes = 8;

struct DetectorDeleter {
    void operator()(uchardet *detector) const { uchardet_delete(detector); }
};

bool isUtf8(const QByteArray &text) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The decoding happens when the result becomes a string.
    const QString decoded = decoder.decode(text);
    return !decoder.hasError();
}

// The detector's name for the text's encoding; empty when it has none.
QByteArray detectedEncoding(const QByteArray &text) {
    const std::unique_ptr<uchardet, DetectorDeleter> detector(uchardet_new());
    if (!detector || uchardet_handle_data(detector.get(), text.constData(),
                                          static_cast<size_t>(text.size())) != 0)
        return {};
    uchardet_data_end(detector.get());
    return QByteArray(uchardet_get_charset(detector.get()));
}

// The text converted from encoding to UTF-8; nothing when iconv does not know the encoding or
// meets a byte sequence it cannot read in it.
std::optional<QByteArray> converted(const QByteArray &text, const QByteArray &encoding) {
    const iconv_t conversion = iconv_open("UTF-8", encoding.constData());
    if (conversion == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    // A character of one or two bytes takes at most three in UTF-8, one of four at most four;
    // an output that would not fit ends the conversion as unreadable (E2BIG).
    QByteArray output(text.size() * 3, Qt::Uninitialized);
    char *in = const_cast<char *>(text.constData());
    size_t inLeft = static_cast<size_t>(text.size());
    char *out = output.data();
    size_t outLeft = static_cast<size_t>(output.size());
    const size_t result = iconv(conversion, &in, &inLeft, &out, &outLeft);
    iconv_close(conversion);
    if (result == static_cast<size_t>(-1) || inLeft != 0)
        return std::nullopt;
    output.truncate(output.size() - static_cast<qsizetype>(outLeft));
    return output;
}

} // namespace

std::optional<QByteArray> subtitleInUtf8(const QByteArray &text) {
    if (isUtf8(text))
        return std::nullopt; // ASCII is UTF-8 too
    // No text holds a zero byte: this is pictures (a VobSub ".sub") or a UTF-16 text, and the
    // detector could take either for some 8-bit text.
    if (text.contains('\0'))
        return std::nullopt;
    const auto foreign = std::count_if(
        text.cbegin(), text.cend(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    if (foreign < MinimumForeignBytes)
        return std::nullopt;
    const QByteArray encoding = detectedEncoding(text);
    if (encoding.isEmpty() || encoding == "ASCII" || encoding == "UTF-8") {
        qCInfo(lcRetrieval)
            << "subtitle left as it came: its encoding is not detected with confidence";
        return std::nullopt;
    }
    std::optional<QByteArray> utf8 = converted(text, encoding);
    if (!utf8)
        qCWarning(lcRetrieval) << "subtitle left as it came: it is not valid" << encoding;
    return utf8;
}
