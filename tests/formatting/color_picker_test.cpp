/*
 * Covers the colour picker from the typed code to the settled colour. HexInput cleans up what was
 * typed, ColorPickerModel holds hue, saturation and brightness and reports through onChange and
 * onSettle, and HexFieldEditor turns keys into commits and steps on that model. Changes are
 * reported while the user drags; a settle follows at the end, and only if the colour differs from
 * the last settled one. Hue, saturation and brightness run from 0 to 1, and drag positions are
 * given together with the size of the area.
 */
#include "formatting/color_picker_model.h"
#include "formatting/hex_field_editor.h"
#include "formatting/hex_input.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vx {
namespace {

TEST(HexInput, ReadsTypedCodesTolerantly)
{
    // White space around the code and one # are ignored, letters become upper case, and three
    // digits are doubled, so F0A gives #FF00AA. Lengths other than three or six digits are
    // refused, not cut or padded.
    const struct {
        const char *typed;
        std::optional<QString> expected;
    } cases[] = {
        {" #ffe680\n", QStringLiteral("#FFE680")},
        {"abc", QStringLiteral("#AABBCC")},
        {"#FFF", QStringLiteral("#FFFFFF")},
        {"F0A", QStringLiteral("#FF00AA")},
        {"#FFFF", std::nullopt},
        {"FFE6800", std::nullopt},
        {"", std::nullopt},
        {"#", std::nullopt},
        {"##FFF", std::nullopt},
        {"12345G", std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(HexInput::normalize(QString::fromUtf8(c.typed)), c.expected) << c.typed;
    }
}

// Collects both callbacks of a model in order. They capture this, so a recorder must stay where it
// is while its model can still call them.
struct Recorder {
    QStringList changes;
    QStringList settles;

    void attach(ColorPickerModel &model)
    {
        model.onChange = [this](const QString &hex) { changes << hex; };
        model.onSettle = [this](const QString &hex) { settles << hex; };
    }
};

TEST(ColorPickerModel, StartsFromTheColourAndWritesItBack)
{
    ColorPickerModel model(QStringLiteral("#FFE680"));
    // From FF E6 80: the hue is (230 - 128) / 127 / 6, about 0.1339, and the saturation is 127 /
    // 255, about 0.498.
    EXPECT_NEAR(model.hue(), 0.1339, 1e-4);
    EXPECT_NEAR(model.saturation(), 0.498, 1e-3);
    EXPECT_DOUBLE_EQ(model.brightness(), 1.0);
    EXPECT_EQ(model.hex(), "#FFE680");
    EXPECT_EQ(model.settledHex(), "#FFE680");

    // A start colour that cannot be read gives a fixed yellow, so the model still has a colour to
    // work from.
    ColorPickerModel invalid(QStringLiteral("no colour"));
    EXPECT_EQ(invalid.hex(), "#FFEB80");
}

TEST(ColorPickerModel, HueOneIsRedAgainAndReadsAsAFullTurn)
{
    ColorPickerModel model(QStringLiteral("#FF0000"));
    model.dragHue(216, 216);
    // The hue stays at 1 instead of wrapping to 0, although both are the same red, so the far end
    // of the strip keeps its own position and reads as 360 degrees.
    EXPECT_DOUBLE_EQ(model.hue(), 1.0);
    EXPECT_EQ(model.hex(), "#FF0000");
    EXPECT_EQ(model.hueValue(), QStringLiteral("360°"));
}

TEST(ColorPickerModel, StepsWrapTheHueAndHoldTheBrightness)
{
    // A small step is 0.01 and a large one 0.1. The hue wraps, 0.995 + 0.01 to 0.005 and 0 - 0.01
    // to 0.99, while the brightness is clamped, 0.95 + 0.1 to 1 and 0.05 - 0.1 to 0.
    const struct {
        const char *name;
        HSBColor from;
        ColorPickerModel::Direction direction;
        bool large;
        double hue;
        double brightness;
    } cases[] = {
        {"right past the end wraps", {0.995, 1, 1}, ColorPickerModel::Direction::right, false, 0.005, 1},
        {"left past the start wraps", {0, 1, 1}, ColorPickerModel::Direction::left, false, 0.99, 1},
        {"up stops at full brightness", {0.5, 1, 0.95}, ColorPickerModel::Direction::up, true, 0.5, 1.0},
        {"down stops at black", {0.5, 1, 0.05}, ColorPickerModel::Direction::down, true, 0.5, 0.0},
    };
    for (const auto &c : cases) {
        ColorPickerModel model(ColorPickerModel::hexOf(c.from));
        // The hex passed to the constructor rounds each channel to 8 bits. Setting the exact
        // values again is what makes the 1e-9 tolerance below possible.
        model.setHue(c.from.hue);
        model.setSaturation(c.from.saturation, c.from.brightness);
        model.nudge(c.direction, c.large);
        EXPECT_NEAR(model.hue(), c.hue, 1e-9) << c.name;
        EXPECT_NEAR(model.brightness(), c.brightness, 1e-9) << c.name;
    }
}

TEST(ColorPickerModel, AGreyOrBlackKeepsTheChosenHue)
{
    // A grey or black has no hue of its own. Taking 0 for it would throw the user's hue back to
    // red, so the earlier one is kept.
    for (const char *grey : {"#A0A0A0", "#000000"}) {
        ColorPickerModel model(QStringLiteral("#FFE680"));
        const double hue = model.hue();
        model.pick(QString::fromLatin1(grey));
        EXPECT_DOUBLE_EQ(model.hue(), hue) << grey;
        EXPECT_DOUBLE_EQ(model.saturation(), 0) << grey;
    }
    ColorPickerModel model(QStringLiteral("#FFE680"));
    model.pick(QStringLiteral("#A0A0A0"));
    EXPECT_NEAR(model.brightness(), 160.0 / 255, 1e-9);
}

TEST(ColorPickerModel, SettlesOnlyWhatChanged)
{
    ColorPickerModel model(QStringLiteral("#FFE680"));
    Recorder recorder;
    recorder.attach(model);

    // Nothing has changed since the start, so this settle must stay silent. The pick after it
    // names the same colour in lower case and reports a change, but no settle.
    model.settle();
    model.pick(QStringLiteral("#ffe680"));
    EXPECT_EQ(recorder.changes, QStringList{"#FFE680"}) << "a pick always reports the change";
    EXPECT_TRUE(recorder.settles.isEmpty()) << "the settled colour again";

    model.dragArea(0, 0, 216, 148);
    model.dragArea(108, 74, 216, 148);
    EXPECT_EQ(recorder.changes.size(), 3);
    EXPECT_TRUE(recorder.settles.isEmpty()) << "a drag settles only at its end";
    model.settle();
    // The first settle made the dragged colour the settled one, so this second one has nothing
    // left to report.
    model.settle();
    EXPECT_EQ(recorder.settles, QStringList{model.hex()});

    model.pick(QStringLiteral("not a colour"));
    EXPECT_EQ(recorder.changes.size(), 3);
}

TEST(ColorPickerModel, AnAreaWithoutSizeOrANonNumberChangesNothing)
{
    ColorPickerModel model(QStringLiteral("#FFE680"));
    Recorder recorder;
    recorder.attach(model);
    const HSBColor before = model.color();
    // A width or height of 0 gives no position to divide by, and a value that is not finite is
    // refused. The call with infinity must leave the brightness alone too, not apply its valid
    // 0.5.
    model.dragArea(10, 10, 0, 148);
    model.dragArea(10, 10, 216, 0);
    model.dragHue(10, 0);
    model.setHue(std::numeric_limits<double>::quiet_NaN());
    model.setSaturation(std::numeric_limits<double>::infinity(), 0.5);
    EXPECT_EQ(model.color(), before);
    EXPECT_TRUE(recorder.changes.isEmpty());
}

TEST(ColorPickerModel, ADragOutsideTheAreaHoldsAtItsEdges)
{
    ColorPickerModel model(QStringLiteral("#FFE680"));
    // y grows downwards, so a point below the area means brightness 0 and one above it means 1.
    model.dragArea(-40, 400, 216, 148);
    EXPECT_DOUBLE_EQ(model.saturation(), 0);
    EXPECT_DOUBLE_EQ(model.brightness(), 0);
    model.dragArea(900, -30, 216, 148);
    EXPECT_DOUBLE_EQ(model.saturation(), 1);
    EXPECT_DOUBLE_EQ(model.brightness(), 1);
    EXPECT_EQ(model.areaValue(), QStringLiteral("Saturação 100%, brilho 100%"));
}

TEST(HexFieldCommands, KeysStepCommitOrClose)
{
    using D = ColorPickerModel::Direction;
    using K = HexFieldCommand::Kind;
    // Up and down step without a modifier. Left and right need Ctrl or Alt, since alone they
    // belong to the caret, and Shift makes the step large. An empty result leaves the key to the
    // text field.
    const struct {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
        std::optional<HexFieldCommand> expected;
    } cases[] = {
        {"up", Qt::Key_Up, Qt::NoModifier, HexFieldCommand{K::step, D::up, false}},
        {"shift down", Qt::Key_Down, Qt::ShiftModifier, HexFieldCommand{K::step, D::down, true}},
        {"ctrl left", Qt::Key_Left, Qt::ControlModifier, HexFieldCommand{K::step, D::left, false}},
        {"alt shift right", Qt::Key_Right, Qt::AltModifier | Qt::ShiftModifier, HexFieldCommand{K::step, D::right, true}},
        {"plain left moves the caret", Qt::Key_Left, Qt::NoModifier, std::nullopt},
        {"return", Qt::Key_Return, Qt::NoModifier, HexFieldCommand{K::commit}},
        {"escape", Qt::Key_Escape, Qt::NoModifier, HexFieldCommand{K::close}},
        {"a digit", Qt::Key_A, Qt::NoModifier, std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(hexFieldCommandFor(c.key, c.modifiers), c.expected) << c.name;
    }
}

TEST(HexFieldEditor, ATypedCodeIsTakenBeforeTheStep)
{
    ColorPickerModel model(QStringLiteral("#FFE680"));
    Recorder recorder;
    recorder.attach(model);
    HexFieldEditor editor;
    editor.setModel(&model);

    editor.edited(QStringLiteral("0a0"));
    // Changes the model from outside while the field holds unfinished text.
    model.setHue(0.5);
    EXPECT_EQ(editor.text(), "0a0") << "typing is not overwritten";
    // Two settles come from one key: first the typed 0a0 becomes #00AA00 with brightness 170/255,
    // then the large step adds 0.1. The other order would step the old colour and lose the step.
    EXPECT_TRUE(editor.keyPressed(Qt::Key_Up, Qt::ShiftModifier, QStringLiteral("0a0")));
    ASSERT_EQ(recorder.settles.size(), 2);
    EXPECT_EQ(recorder.settles[0], "#00AA00");
    EXPECT_EQ(recorder.settles[1], model.hex());
    EXPECT_NEAR(model.brightness(), 170.0 / 255 + 0.1, 1e-9);
    EXPECT_EQ(editor.text(), model.hex());
    EXPECT_FALSE(editor.typing());
}

TEST(HexFieldEditor, ReturnWithNoColourIsRefusedAndTheFieldReverts)
{
    ColorPickerModel model(QStringLiteral("#FFE680"));
    HexFieldEditor editor;
    editor.setModel(&model);
    QSignalSpy refused(&editor, &HexFieldEditor::refused);
    editor.edited(QStringLiteral("zz"));
    // The key counts as handled even when the code is refused; the refusal is reported by the
    // signal.
    EXPECT_TRUE(editor.keyPressed(Qt::Key_Return, Qt::NoModifier, QStringLiteral("zz")));
    EXPECT_EQ(refused.size(), 1);
    EXPECT_EQ(editor.text(), "#FFE680");

    // Leaving the field with no colour in it reverts silently.
    editor.edited(QStringLiteral("zz"));
    editor.editingFinished(QStringLiteral("zz"));
    EXPECT_EQ(refused.size(), 1);
    EXPECT_EQ(editor.text(), "#FFE680");

    QSignalSpy close(&editor, &HexFieldEditor::closeRequested);
    EXPECT_TRUE(editor.keyPressed(Qt::Key_Escape, Qt::NoModifier, QString()));
    EXPECT_EQ(close.size(), 1);
}

} // namespace
} // namespace vx
