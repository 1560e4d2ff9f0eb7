/*
 * Writes values as compact UTF-8 JSON and finds them again in JSON bytes without building a tree.
 * Going out, a Codec hands its value to Writer, where separate() settles the comma before the text
 * is appended. Coming in, the skip functions walk the bytes and check their grammar, while
 * ObjectView and ArrayView note where each direct member starts and ends; text and numbers are
 * decoded only on request. Malformed text throws DecodeError, whereas a well-formed value of the
 * wrong kind makes a Codec read answer nullopt.
 */
#include "platform/json_stream.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace vx::json {

// --- Writer ------------------------------------------------------------------

namespace {

constexpr char kHex[] = "0123456789abcdef";

// Appends `text` as a JSON string in UTF-8. A lone surrogate becomes U+FFFD,
// as QString::toUtf8 makes it.
void appendString(QByteArray &out, QStringView text)
{
    out.append('"');
    const char16_t *at = text.utf16();
    const char16_t *const end = at + text.size();
    while (at < end) {
        // Runs of plain ASCII go in one append.
        const char16_t *run = at;
        // Quotes, backslashes and units below 0x20 end the run because JSON wants them escaped;
        // units from 0x80 up end it because they take several bytes.
        while (at < end && *at < 0x80 && *at >= 0x20 && *at != u'"' && *at != u'\\') {
            ++at;
        }
        if (at > run) {
            const qsizetype length = at - run;
            const qsizetype old = out.size();
            out.resize(old + length);
            // Taken after resize(), which may move the buffer.
            char *to = out.data() + old;
            for (qsizetype i = 0; i < length; ++i) {
                to[i] = static_cast<char>(run[i]);
            }
        }
        if (at == end) {
            break;
        }
        const char16_t c = *at++;
        if (c < 0x80) {
            switch (c) {
            case u'"': out.append("\\\"", 2); break;
            case u'\\': out.append("\\\\", 2); break;
            case u'\b': out.append("\\b", 2); break;
            case u'\f': out.append("\\f", 2); break;
            case u'\n': out.append("\\n", 2); break;
            case u'\r': out.append("\\r", 2); break;
            case u'\t': out.append("\\t", 2); break;
            default: {
                const char escaped[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
                out.append(escaped, sizeof escaped);
            }
            }
            continue;
        }
        char32_t code = c;
        // A high surrogate followed by its low half is consumed as one code point: D83D DE00
        // becomes U+1F600, written below as F0 9F 98 80.
        if (QChar::isHighSurrogate(c) && at < end && QChar::isLowSurrogate(*at)) {
            code = QChar::surrogateToUcs4(c, *at++);
        } else if (QChar::isSurrogate(c)) {
            code = 0xFFFD;
        }
        char bytes[4];
        int length = 0;
        // The lead byte holds the top bits and each further byte six more: U+00E9 becomes 0xC0 | 3
        // and 0x80 | 0x29, that is C3 A9.
        if (code < 0x800) {
            bytes[0] = static_cast<char>(0xC0 | (code >> 6));
            bytes[1] = static_cast<char>(0x80 | (code & 0x3F));
            length = 2;
        } else if (code < 0x10000) {
            bytes[0] = static_cast<char>(0xE0 | (code >> 12));
            bytes[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            bytes[2] = static_cast<char>(0x80 | (code & 0x3F));
            length = 3;
        } else {
            bytes[0] = static_cast<char>(0xF0 | (code >> 18));
            bytes[1] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            bytes[2] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            bytes[3] = static_cast<char>(0x80 | (code & 0x3F));
            length = 4;
        }
        out.append(bytes, length);
    }
    out.append('"');
}

} // namespace

// Runs ahead of every key, value and opening bracket. For {"a":1,"b":2}, key a finds the
// container's flag false and sets it, 1 follows its key and gets no comma, and key b finds the
// flag true and puts a comma in front. At top level the stack is empty and nothing is written.
void Writer::separate()
{
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (!m_filled.isEmpty()) {
        if (m_filled.last()) {
            m_out.append(',');
        }
        m_filled.last() = true;
    }
}

void Writer::open(char bracket)
{
    // Must come before the append to m_filled: the comma and the mark belong to the parent, not to
    // the container being opened.
    separate();
    m_out.append(bracket);
    m_filled.append(false);
}

// Needs an open container, as the last flag is removed unchecked. The parent was already marked as
// filled when this container was opened.
void Writer::close(char bracket)
{
    m_filled.removeLast();
    m_out.append(bracket);
}

// The key is appended without escaping, so it must hold no quote, backslash or control character.
// m_afterKey then keeps the value from adding a second comma to the pair.
void Writer::key(const char *key)
{
    separate();
    m_out.append('"');
    m_out.append(key);
    m_out.append("\":", 2);
    m_afterKey = true;
}

void Writer::string(QStringView text)
{
    separate();
    appendString(m_out, text);
}

void Writer::integer(qint64 value)
{
    separate();
    // The longest value, -9223372036854775808, has 20 characters, so the conversion cannot run out
    // of room.
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    m_out.append(digits, result.ptr - digits);
}

void Writer::number(double value)
{
    separate();
    if (!std::isfinite(value)) {
        // JSON has no such numbers; QJsonDocument writes them as null too.
        m_out.append("null", 4);
        return;
    }
    m_out.append(QByteArray::number(value, 'g', QLocale::FloatingPointShortest));
}

void Writer::boolean(bool value)
{
    separate();
    m_out.append(value ? QByteArrayView("true") : QByteArrayView("false"));
}

void Writer::null()
{
    separate();
    m_out.append("null", 4);
}

// The bytes are not checked: anything but one complete value would spoil the whole text.
void Writer::raw(QByteArrayView value)
{
    separate();
    m_out.append(value);
}

void Codec<QString>::write(Writer &writer, const QString &value)
{
    writer.string(value);
}

void Codec<bool>::write(Writer &writer, bool value)
{
    writer.boolean(value);
}

void Codec<qint64>::write(Writer &writer, qint64 value)
{
    writer.integer(value);
}

void Codec<int>::write(Writer &writer, int value)
{
    writer.integer(value);
}

void Codec<double>::write(Writer &writer, double value)
{
    writer.number(value);
}

void Codec<QStringList>::write(Writer &writer, const QStringList &value)
{
    writer.beginArray();
    for (const QString &element : value) {
        writer.string(element);
    }
    writer.endArray();
}

// --- Reading -----------------------------------------------------------------

namespace {

// Bounds the mutual recursion of skipContainer() and skipValue(), so that deeply nested text ends
// in DecodeError and not in an exhausted stack.
constexpr int kMaxDepth = 512;

[[noreturn]] void malformed()
{
    throw DecodeError(QStringLiteral("not JSON"));
}

const char *skipSpace(const char *at, const char *end)
{
    while (at < end && (*at == ' ' || *at == '\n' || *at == '\r' || *at == '\t')) {
        ++at;
    }
    return at;
}

// The end of the string that starts at `at` (its opening quote). Control
// characters inside are let through, as Qt's parser lets them through.
const char *skipString(const char *at, const char *end)
{
    ++at;
    for (;;) {
        const void *quote = std::memchr(at, '"', static_cast<size_t>(end - at));
        if (!quote) {
            malformed();
        }
        const char *close = static_cast<const char *>(quote);
        // The quote closes the string unless an odd number of backslashes
        // stands before it.
        const char *back = close;
        // In \" one backslash stands before the quote, so the search goes on; in \\" there are
        // two, which escape each other, and the string ends. The walk back stops at `at`, just
        // after the opening quote or the last escaped one.
        while (back > at && back[-1] == '\\') {
            --back;
        }
        if (((close - back) & 1) == 0) {
            return close + 1;
        }
        at = close + 1;
    }
}

// Digits are required before the point, after it and in the exponent, and a leading zero must
// stand alone: 0.5 and -0 pass, while 01, 1. and 1e throw.
const char *skipNumber(const char *at, const char *end)
{
    if (at < end && *at == '-') {
        ++at;
    }
    const char *digits = at;
    while (at < end && *at >= '0' && *at <= '9') {
        ++at;
    }
    if (at == digits || (*digits == '0' && at - digits > 1)) {
        malformed();
    }
    if (at < end && *at == '.') {
        const char *fraction = ++at;
        while (at < end && *at >= '0' && *at <= '9') {
            ++at;
        }
        if (at == fraction) {
            malformed();
        }
    }
    if (at < end && (*at == 'e' || *at == 'E')) {
        ++at;
        if (at < end && (*at == '+' || *at == '-')) {
            ++at;
        }
        const char *exponent = at;
        while (at < end && *at >= '0' && *at <= '9') {
            ++at;
        }
        if (at == exponent) {
            malformed();
        }
    }
    return at;
}

const char *skipLiteral(const char *at, const char *end, QByteArrayView literal)
{
    if (end - at < literal.size() || std::memcmp(at, literal.data(), static_cast<size_t>(literal.size())) != 0) {
        malformed();
    }
    return at + literal.size();
}

const char *skipValue(const char *at, const char *end, int depth);

// The end of the object or array that starts at `at`, its members checked.
const char *skipContainer(const char *at, const char *end, int depth)
{
    // The views pass 1 for their direct members, so a container 512 levels below the outermost one
    // still passes and the next level throws.
    if (depth > kMaxDepth) {
        malformed();
    }
    const bool object = *at == '{';
    const char close = object ? '}' : ']';
    at = skipSpace(at + 1, end);
    // Empty containers must be settled here, because the loop demands a member each time round.
    // That is also why the trailing comma in [1,] or {"a":1,} throws.
    if (at < end && *at == close) {
        return at + 1;
    }
    for (;;) {
        if (object) {
            if (at >= end || *at != '"') {
                malformed();
            }
            at = skipSpace(skipString(at, end), end);
            if (at >= end || *at != ':') {
                malformed();
            }
            at = skipSpace(at + 1, end);
        }
        at = skipSpace(skipValue(at, end, depth + 1), end);
        if (at >= end) {
            malformed();
        }
        if (*at == close) {
            return at + 1;
        }
        if (*at != ',') {
            malformed();
        }
        at = skipSpace(at + 1, end);
    }
}

const char *skipValue(const char *at, const char *end, int depth)
{
    if (at >= end) {
        malformed();
    }
    switch (*at) {
    case '"': return skipString(at, end);
    case '{':
    case '[': return skipContainer(at, end, depth);
    case 't': return skipLiteral(at, end, "true");
    case 'f': return skipLiteral(at, end, "false");
    case 'n': return skipLiteral(at, end, "null");
    // Any other first byte is tried as a number and throws there if no digits are found.
    default: return skipNumber(at, end);
    }
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    malformed();
}

// Moves the caller's position past the four digits. For 0041 the value runs 0, 0, 4, 65, the
// letter A.
char16_t readHex4(const char *&at, const char *end)
{
    if (end - at < 4) {
        malformed();
    }
    int value = 0;
    for (int i = 0; i < 4; ++i) {
        value = value * 16 + hexValue(*at++);
    }
    return static_cast<char16_t>(value);
}

// The text of a string whose body (between the quotes) holds escapes.
QString unescape(const char *at, const char *end)
{
    QString text;
    text.reserve(end - at);
    while (at < end) {
        const char *run = at;
        // Cutting at a backslash cannot split a UTF-8 character, since the bytes of a multi-byte
        // character are all 0x80 or above.
        while (at < end && *at != '\\') {
            ++at;
        }
        if (at > run) {
            text.append(QString::fromUtf8(run, at - run));
        }
        if (at == end) {
            break;
        }
        ++at;
        if (at == end) {
            malformed();
        }
        const char escape = *at++;
        switch (escape) {
        case '"': text.append(u'"'); break;
        case '\\': text.append(u'\\'); break;
        case '/': text.append(u'/'); break;
        case 'b': text.append(u'\b'); break;
        case 'f': text.append(u'\f'); break;
        case 'n': text.append(u'\n'); break;
        case 'r': text.append(u'\r'); break;
        case 't': text.append(u'\t'); break;
        case 'u': text.append(QChar(readHex4(at, end))); break;
        default: malformed();
        }
    }
    return text;
}

} // namespace

// Judges by the first byte alone, so the range must not be empty and must have passed skipValue(),
// as both views see to.
ValueView::ValueView(const char *begin, const char *end) : m_begin(begin), m_end(end)
{
    switch (*begin) {
    case '"': m_kind = Kind::string; break;
    case '{': m_kind = Kind::object; break;
    case '[': m_kind = Kind::array; break;
    case 't':
    case 'f': m_kind = Kind::boolean; break;
    case 'n': m_kind = Kind::null; break;
    default: m_kind = Kind::number;
    }
}

bool ValueView::toBool() const
{
    return m_kind == Kind::boolean && *m_begin == 't';
}

double ValueView::toDouble() const
{
    if (m_kind != Kind::number) {
        return 0;
    }
    double value = 0;
    std::from_chars(m_begin, m_end, value);
    return value;
}

std::optional<qint64> ValueView::toExactInteger() const
{
    if (m_kind != Kind::number) {
        return std::nullopt;
    }
    qint64 integer = 0;
    // Plain digits are read directly, because a double would round 9007199254740993 to
    // 9007199254740992. The end test is needed since from_chars stops at the point in 1.5 and
    // still reports success.
    const auto result = std::from_chars(m_begin, m_end, integer);
    if (result.ec == std::errc() && result.ptr == m_end) {
        return integer;
    }
    // A fraction, an exponent or a number too large: whole only when the
    // double it reads as is whole and fits, as QJsonValue::toInteger has it.
    const double value = toDouble();
    constexpr double kLimit = 9223372036854775808.0;
    // 1e3 gives 1000 and 2.0 gives 2, while 1.5 differs from its floor. The limit is 2^63: its
    // negative fits in qint64, but 2^63 itself is one too large and must not reach the cast.
    if (value != std::floor(value) || value < -kLimit || value >= kLimit) {
        return std::nullopt;
    }
    return static_cast<qint64>(value);
}

QString ValueView::toString() const
{
    if (m_kind != Kind::string) {
        return {};
    }
    const char *body = m_begin + 1;
    const char *close = m_end - 1;
    // Without a backslash the body converts in one go. Escapes are first checked in unescape(), so
    // a bad one throws here and not when the view was made.
    if (std::memchr(body, '\\', static_cast<size_t>(close - body))) {
        return unescape(body, close);
    }
    return QString::fromUtf8(body, close - body);
}

// Scans the value's bytes afresh on each call, so keep the result when reading several fields.
// Other kinds throw, an absent value included, as its range is empty.
ObjectView ValueView::toObject() const
{
    return ObjectView(bytes());
}

ArrayView ValueView::toArray() const
{
    return ArrayView(bytes());
}

// Nested values are checked in full, but only their bounds are kept. Scanning stops at the closing
// brace; what follows is left to document().
ObjectView::ObjectView(QByteArrayView bytes)
{
    const char *at = skipSpace(bytes.data(), bytes.data() + bytes.size());
    const char *const end = bytes.data() + bytes.size();
    if (at >= end || *at != '{') {
        malformed();
    }
    at = skipSpace(at + 1, end);
    if (at < end && *at == '}') {
        m_end = at + 1;
        return;
    }
    for (;;) {
        if (at >= end || *at != '"') {
            malformed();
        }
        const char *keyEnd = skipString(at, end);
        const QByteArrayView key(at + 1, keyEnd - 1);
        at = skipSpace(keyEnd, end);
        if (at >= end || *at != ':') {
            malformed();
        }
        at = skipSpace(at + 1, end);
        const char *valueEnd = skipValue(at, end, 1);
        m_members.append({key, ValueView(at, valueEnd)});
        at = skipSpace(valueEnd, end);
        if (at >= end) {
            malformed();
        }
        if (*at == '}') {
            m_end = at + 1;
            return;
        }
        if (*at != ',') {
            malformed();
        }
        at = skipSpace(at + 1, end);
    }
}

// The search starts at m_next and wraps round, so keys read in stored order are found at the first
// step. With members a, b, c, finding c sets m_next back to 0; a missing key leaves it alone. This
// const method changes m_next, so two threads must not search one view at once.
ValueView ObjectView::value(QLatin1String key) const
{
    const qsizetype count = m_members.size();
    const QByteArrayView wanted(key.data(), key.size());
    for (qsizetype step = 0; step < count; ++step) {
        const qsizetype i = (m_next + step) % count;
        if (m_members[i].key == wanted) {
            m_next = i + 1 == count ? 0 : i + 1;
            return m_members[i].value;
        }
    }
    return {};
}

ObjectView ObjectView::document(QByteArrayView bytes)
{
    ObjectView object(bytes);
    const char *const end = bytes.data() + bytes.size();
    // The constructor left m_end just past the closing brace, so {} and a newline pass while {} x
    // throws.
    if (skipSpace(object.m_end, end) != end) {
        malformed();
    }
    return object;
}

// Unlike ObjectView, it keeps no end position: bytes after the closing bracket go unnoticed.
ArrayView::ArrayView(QByteArrayView bytes)
{
    const char *at = skipSpace(bytes.data(), bytes.data() + bytes.size());
    const char *const end = bytes.data() + bytes.size();
    if (at >= end || *at != '[') {
        malformed();
    }
    at = skipSpace(at + 1, end);
    if (at < end && *at == ']') {
        return;
    }
    for (;;) {
        const char *valueEnd = skipValue(at, end, 1);
        m_elements.append(ValueView(at, valueEnd));
        at = skipSpace(valueEnd, end);
        if (at >= end) {
            malformed();
        }
        if (*at == ']') {
            return;
        }
        if (*at != ',') {
            malformed();
        }
        at = skipSpace(at + 1, end);
    }
}

std::optional<QString> Codec<QString>::read(const ValueView &value)
{
    if (!value.isString()) {
        return std::nullopt;
    }
    return value.toString();
}

std::optional<bool> Codec<bool>::read(const ValueView &value)
{
    if (!value.isBool()) {
        return std::nullopt;
    }
    return value.toBool();
}

std::optional<qint64> Codec<qint64>::read(const ValueView &value)
{
    return value.toExactInteger();
}

std::optional<int> Codec<int>::read(const ValueView &value)
{
    // Read at full width first, so that 3000000000 fails the range check and does not wrap.
    const auto wide = value.toExactInteger();
    if (!wide || *wide < std::numeric_limits<int>::min() || *wide > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(*wide);
}

std::optional<double> Codec<double>::read(const ValueView &value)
{
    if (!value.isDouble()) {
        return std::nullopt;
    }
    return value.toDouble();
}

// One element that is not a string, null included, rejects the whole list. An empty array gives an
// empty list, not nullopt.
std::optional<QStringList> Codec<QStringList>::read(const ValueView &value)
{
    if (!value.isArray()) {
        return std::nullopt;
    }
    QStringList list;
    const ArrayView array = value.toArray();
    list.reserve(array.size());
    for (const ValueView &element : array) {
        if (!element.isString()) {
            return std::nullopt;
        }
        list.append(element.toString());
    }
    return list;
}

} // namespace vx::json
