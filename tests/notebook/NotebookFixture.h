// Shared pieces of the notebook tests: option fields by name, pressing the notebook's
// buttons by control id, and the recording desktop that answers the password prompt and
// records warnings and help panels.
#pragma once

#include "gui/notebook/SettingsNotebook.h"
#include "options/Options.h"
#include "options/OptionsFields.h"
#include "tests/support/ScriptedDesktop.h"

#include <QAbstractButton>
#include <QTest>

#include <cstring>
#include <memory>
#include <string>

namespace yax::test {

inline std::string Field(const Options& o, const std::string& name)
{
    const OptionField* f = FindOptionField(name);
    if (!f)
        return "<no field " + name + ">";
    const char* base = reinterpret_cast<const char*>(&o) + f->Offset;
    if (f->Type == FieldType::Text)
        return std::string(base, strnlen(base, f->Size));
    return FieldValueText(o, *f);
}

inline void SetField(Options& o, const std::string& name, const std::string& value)
{
    const OptionField* f = FindOptionField(name);
    QVERIFY2(f, name.c_str());
    char* base = reinterpret_cast<char*>(&o) + f->Offset;
    if (f->Type == FieldType::Text) {
        QVERIFY(value.size() < f->Size);
        std::memset(base, 0, f->Size);
        std::memcpy(base, value.data(), value.size());
    } else {
        QVERIFY(SetFieldValue(o, *f, value));
    }
}

inline bool SameRecord(const Options& a, const Options& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The first field whose bytes differ, for failure messages.
inline std::string FirstDifference(const Options& a, const Options& b)
{
    for (const OptionField& f : OptionFields())
        if (std::memcmp(reinterpret_cast<const char*>(&a) + f.Offset, reinterpret_cast<const char*>(&b) + f.Offset,
                        f.Size) != 0)
            return std::string(f.Name) + ": " + Field(a, f.Name) + " / " + Field(b, f.Name);
    return SameRecord(a, b) ? "none" : "reserved bytes";
}

inline void Press(QWidget* dialog, int buttonId)
{
    auto* button = dialog->findChild<QAbstractButton*>(QString::number(buttonId));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Presses the button and runs the notebook's end; returns its result.
inline int End(gui::NotebookDialog& notebook, int buttonId)
{
    Press(&notebook, buttonId);
    return notebook.Finish();
}

// Sets the field of the record to `before`; returns the record expected after OK: the
// same with the field at `after`.
inline Options ExpectChange(const QString& field, const QString& before, const QString& after)
{
    SetField(Opt, field.toStdString(), before.toStdString());
    Options expected = Opt;
    SetField(expected, field.toStdString(), after.toStdString());
    return expected;
}

// Ends the notebook with OK and compares the whole record.
inline void ConfirmGives(gui::NotebookDialog& notebook, const Options& expected)
{
    QCOMPARE(End(notebook, 1), 1);
    QVERIFY2(SameRecord(Opt, expected), FirstDifference(Opt, expected).c_str());
}

} // namespace yax::test
