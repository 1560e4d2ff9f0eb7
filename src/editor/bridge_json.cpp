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

void writeString(QString &out, const QString &text)
{
    out += QLatin1Char('"');
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = text.at(i).unicode();
        switch (unit) {
        case u'"':
            out += QLatin1String("\\\"");
            continue;
        case u'\\':
            out += QLatin1String("\\\\");
            continue;
        case u'\b':
            out += QLatin1String("\\b");
            continue;
        case u'\f':
            out += QLatin1String("\\f");
            continue;
        case u'\n':
            out += QLatin1String("\\n");
            continue;
        case u'\r':
            out += QLatin1String("\\r");
            continue;
        case u'\t':
            out += QLatin1String("\\t");
            continue;
        case 0x2028:
        case 0x2029:
            appendEscape(out, unit);
            continue;
        default:
            break;
        }
        if (unit < 0x20) {
            appendEscape(out, unit);
        } else if (QChar::isHighSurrogate(unit) && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
            out += QChar(unit);
            out += text.at(++i);
        } else if (QChar::isSurrogate(unit)) {
            appendEscape(out, unit);
        } else {
            out += QChar(unit);
        }
    }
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
        QStringList keys = object.keys();
        std::sort(keys.begin(), keys.end());
        out += QLatin1Char('{');
        bool first = true;
        for (const QString &key : keys) {
            if (!first) {
                out += QLatin1Char(',');
            }
            first = false;
            writeString(out, key);
            out += QLatin1Char(':');
            if (!write(out, object.value(key))) {
                return false;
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

QString bridgeReceiveScript(const QString &json)
{
    return QStringLiteral("window.vellumix.receive(") + json + QLatin1Char(')');
}

} // namespace vx
