#include "editor/bridge_json.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace vx {

namespace {

void appendEscape(QString &out, char16_t unit)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out += QLatin1String("\\u");
    out += QLatin1Char(kHex[(unit >> 12) & 0xF]);
    out += QLatin1Char(kHex[(unit >> 8) & 0xF]);
    out += QLatin1Char(kHex[(unit >> 4) & 0xF]);
    out += QLatin1Char(kHex[unit & 0xF]);
}

// Whether a UTF-16 unit goes into the text as it is (outside the escapes
// below; surrogates are looked at in pairs).
bool plain(char16_t unit)
{
    return unit >= 0x20 && unit != u'"' && unit != u'\\' && unit != 0x2028 && unit != 0x2029 &&
           !QChar::isSurrogate(unit);
}

void writeString(QString &out, QStringView text)
{
    out += QLatin1Char('"');
    const qsizetype size = text.size();
    qsizetype run = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = text[i].unicode();
        if (plain(unit)) {
            continue;
        }
        // Whole runs of plain text go in at once; only what needs a look
        // goes one unit at a time.
        out += text.sliced(run, i - run);
        switch (unit) {
        case u'"':
            out += QLatin1String("\\\"");
            break;
        case u'\\':
            out += QLatin1String("\\\\");
            break;
        case u'\b':
            out += QLatin1String("\\b");
            break;
        case u'\f':
            out += QLatin1String("\\f");
            break;
        case u'\n':
            out += QLatin1String("\\n");
            break;
        case u'\r':
            out += QLatin1String("\\r");
            break;
        case u'\t':
            out += QLatin1String("\\t");
            break;
        default:
            if (QChar::isHighSurrogate(unit) && i + 1 < size && text[i + 1].isLowSurrogate()) {
                out += text.sliced(i, 2);
                ++i;
            } else {
                // Other control characters, the two line terminators and
                // lone surrogates.
                appendEscape(out, unit);
            }
            break;
        }
        run = i + 1;
    }
    out += text.sliced(run);
    out += QLatin1Char('"');
}

bool writeNumber(QString &out, const QJsonValue &value)
{
    const double number = value.toDouble();
    if (!std::isfinite(number)) {
        return false;
    }
    // Integers (exact 64-bit ones included) keep every digit and no fraction;
    // two different fallbacks tell an integer from anything else.
    const qint64 low = value.toInteger(0);
    const qint64 high = value.toInteger(1);
    if (low == high) {
        out += QString::number(low);
    } else {
        out += QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    return true;
}

bool write(QString &out, const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        out += QLatin1String("null");
        return true;
    case QJsonValue::Bool:
        out += value.toBool() ? QLatin1String("true") : QLatin1String("false");
        return true;
    case QJsonValue::Double:
        return writeNumber(out, value);
    case QJsonValue::String:
        writeString(out, value.toString());
        return true;
    case QJsonValue::Array: {
        out += QLatin1Char('[');
        bool first = true;
        for (const QJsonValue &element : value.toArray()) {
            if (!first) {
                out += QLatin1Char(',');
            }
            first = false;
            if (!write(out, element)) {
                return false;
            }
        }
        out += QLatin1Char(']');
        return true;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        out += QLatin1Char('{');
        // An object keeps its keys in ascending order already, so its own
        // order is the page's; the sort below is only for an object that
        // somehow does not.
        bool sorted = true;
        for (auto it = object.begin(), previous = it; it != object.end(); previous = it++) {
            if (it != previous && !(previous.key() < it.key())) {
                sorted = false;
                break;
            }
        }
        bool first = true;
        const auto member = [&](QStringView key, const QJsonValue &item) {
            if (!first) {
                out += QLatin1Char(',');
            }
            first = false;
            writeString(out, key);
            out += QLatin1Char(':');
            return write(out, item);
        };
        if (sorted) {
            for (auto it = object.begin(); it != object.end(); ++it) {
                if (!member(it.key(), it.value())) {
                    return false;
                }
            }
        } else {
            QStringList keys = object.keys();
            std::sort(keys.begin(), keys.end());
            for (const QString &key : keys) {
                if (!member(key, object.value(key))) {
                    return false;
                }
            }
        }
        out += QLatin1Char('}');
        return true;
    }
    case QJsonValue::Undefined:
        return false;
    }
    return false;
}

} // namespace

std::optional<QString> bridgeJsonText(const QJsonValue &value)
{
    QString out;
    if (!write(out, value)) {
        return std::nullopt;
    }
    return out;
}

void bridgeAppendString(QString &out, QStringView text)
{
    writeString(out, text);
}

QString bridgeReceiveScript(const QString &json)
{
    return QStringLiteral("window.vellumix.receive(") + json + QLatin1Char(')');
}

} // namespace vx
