#include "browse/JpgQuality.h"

#include "common/MsgBoxScripted.h"
#include "settings/Setting.h"
#include "settings/UserSettingsFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace lumo;

TEST(JpgQuality, BelowNinetyTheUserDecides) {
    struct Case {
        const char* what;
        int setting;
        int answer; // mr_None: no question expected
        std::optional<int> quality;
        int settingAfter;
        bool askAgain;
    } cases[] = {
        {"90 is used without a question", 90, mr_None, 90, 90, true},
        {"Ja: the low quality", 80, mr_Yes, 80, 80, true},
        {"Nein: 95, also for the setting", 80, mr_No, 95, 95, false},
        {"Alle: the low quality, no more questions", 80, mr_All, 80, 80, false},
        {"Abbrechen: nothing is encoded", 80, mr_Cancel, std::nullopt, 80, true},
    };
    for (const auto& c : cases) {
        auto previous = SetSettings(std::make_unique<TUserSettingsFile>(QString()));
        TScopedScriptedMsgBox box;
        WriteSetting(keys::JpgQuality, c.setting);
        TJpgQuality question;
        int slider = -1;
        question.SetOnQualityChanged([&slider](int q) { slider = q; });
        if (c.answer != mr_None)
            box->QueueAnswer(c.answer);
        EXPECT_EQ(question.AskJpgQuality(), c.quality) << c.what;
        EXPECT_EQ(box->Requests().size(), c.answer == mr_None ? 0u : 1u) << c.what;
        if (c.answer != mr_None) {
            EXPECT_EQ(box->Requests()[0].operation, QStringLiteral("YesNoAllCancel")) << c.what;
            EXPECT_EQ(box->Requests()[0].defaultButton, mr_No) << c.what;
            EXPECT_TRUE(box->Requests()[0].text.startsWith(
                QStringLiteral("Die Qualität für das Speichern von .jpg-Dateien ist auf weniger als 90%\r")))
                << c.what;
        }
        EXPECT_EQ(ReadSetting(keys::JpgQuality), c.settingAfter) << c.what;
        EXPECT_EQ(slider, c.answer == mr_No ? 95 : -1) << c.what;
        // Asked once more: with "Alle" the low quality goes through silently.
        box->Clear();
        box->QueueAnswer(mr_Yes);
        question.AskJpgQuality();
        EXPECT_EQ(!box->Requests().empty(), c.askAgain && c.settingAfter < 90) << c.what;
        SetSettings(std::move(previous));
    }
}
