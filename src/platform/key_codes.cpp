#include "platform/key_codes.h"

#include <utility>

namespace vx {

namespace {

// (key code, X keycode); X keycodes are the kernel's input codes plus 8.
constexpr std::pair<quint16, quint8> kTable[] = {
    {0, 38},    {1, 39},    {2, 40},    {3, 41},    {4, 43},    {5, 42},    {6, 52},    {7, 53},    {8, 54},
    {9, 55},    {10, 94},   {11, 56},   {12, 24},   {13, 25},   {14, 26},   {15, 27},   {16, 29},   {17, 28},
    {18, 10},   {19, 11},   {20, 12},   {21, 13},   {22, 15},   {23, 14},   {24, 21},   {25, 18},   {26, 16},
    {27, 20},   {28, 17},   {29, 19},   {30, 35},   {31, 32},   {32, 30},   {33, 34},   {34, 31},   {35, 33},
    {36, 36},   {37, 46},   {38, 44},   {39, 48},   {40, 45},   {41, 47},   {42, 51},   {43, 59},   {44, 61},
    {45, 57},   {46, 58},   {47, 60},   {48, 23},   {49, 65},   {50, 49},   {51, 22},   {53, 9},    {54, 134},
    {55, 133},  {56, 50},   {57, 66},   {58, 64},   {59, 37},   {60, 62},   {61, 108},  {62, 105},  {64, 195},
    {65, 91},   {67, 63},   {69, 86},   {75, 106},  {76, 104},  {78, 82},   {79, 196},  {80, 197},  {81, 125},
    {82, 90},   {83, 87},   {84, 88},   {85, 89},   {86, 83},   {87, 84},   {88, 85},   {89, 79},   {90, 198},
    {91, 80},   {92, 81},   {96, 71},   {97, 72},   {98, 73},   {99, 69},   {100, 74},  {101, 75},  {103, 95},
    {105, 191}, {106, 194}, {107, 192}, {109, 76},  {111, 96},  {113, 193}, {114, 118}, {115, 110}, {116, 112},
    {117, 119}, {118, 70},  {119, 115}, {120, 68},  {121, 117}, {122, 67},  {123, 113}, {124, 114}, {125, 116},
    {126, 111},
};

} // namespace

std::optional<ModifierKeyInfo> modifierKeyInfo(quint16 keyCode)
{
    using namespace ModifierFlag;
    switch (keyCode) {
    case 54: return ModifierKeyInfo{command, 0x10, 0x18};
    case 55: return ModifierKeyInfo{command, 0x08, 0x18};
    case 56: return ModifierKeyInfo{shift, 0x02, 0x06};
    case 58: return ModifierKeyInfo{option, 0x20, 0x60};
    case 59: return ModifierKeyInfo{control, 0x01, 0x2001};
    case 60: return ModifierKeyInfo{shift, 0x04, 0x06};
    case 61: return ModifierKeyInfo{option, 0x40, 0x60};
    case 62: return ModifierKeyInfo{control, 0x2000, 0x2001};
    case 63: return ModifierKeyInfo{function, 0, 0};
    default: return std::nullopt;
    }
}

namespace KeyCodes {

std::optional<quint8> toX11(quint16 keyCode)
{
    for (const auto &[code, x11] : kTable) {
        if (code == keyCode) {
            return x11;
        }
    }
    return std::nullopt;
}

std::optional<quint16> fromX11(quint8 x11KeyCode)
{
    for (const auto &[code, x11] : kTable) {
        if (x11 == x11KeyCode) {
            return code;
        }
    }
    return std::nullopt;
}

quint64 flagsOf(const QSet<quint16> &modifiersDown)
{
    quint64 flags = 0;
    for (const quint16 key : modifiersDown) {
        if (const auto info = modifierKeyInfo(key)) {
            flags |= info->flag | info->deviceBit;
        }
    }
    return flags;
}

} // namespace KeyCodes

} // namespace vx
