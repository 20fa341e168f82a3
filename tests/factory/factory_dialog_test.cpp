#include "factory/factory_cal_dlg.h"

#include "factory_bench.h"
#include "logger/logger_types.h"
#include "simulator/sim_signals.h"
#include "status_download/status_info_form.h"
#include "support/desktop_fakes.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>

using enum FactoryControl;

namespace {

// Holds each wait until the test lets it pass, so tests see the dialog in the
// middle of an operation.
class CHeldScheduler final : public FactoryScheduler {
public:
    void After(int milliseconds, std::function<void()> next) override
    {
        waits.push_back(milliseconds);
        pending.push_back(std::move(next));
    }
    // Lets every wait pass, including the ones that passing them brings.
    void Pass()
    {
        while (!pending.empty()) {
            auto next = std::move(pending.front());
            pending.pop_front();
            next();
        }
    }
    std::deque<std::function<void()>> pending;
    std::vector<int> waits;
};

class FactoryDialogTest : public ::testing::Test {
protected:
    std::unique_ptr<CFactoryCalDlg> Open()
    {
        EXPECT_TRUE(ReadLogger(bench.logger, bench.Link(), bench.prompter));
        auto dialog = std::make_unique<CFactoryCalDlg>(bench.logger, bench.Link(), Services(), bench.memory, nullptr,
                                                       &scheduler);
        dialog->show();
        return dialog;
    }
    CDesktopServices Services() { return {bench.prompter, files, launcher, bench.clock, bench.dates}; }

    QPushButton* Button(const CFactoryCalDlg& d, FactoryControl c) { return static_cast<QPushButton*>(d.Control(c)); }
    QString Text(const CFactoryCalDlg& d, FactoryControl c)
    {
        if (auto* edit = qobject_cast<QLineEdit*>(d.Control(c)))
            return edit->text();
        return static_cast<QLabel*>(d.Control(c))->text();
    }
    // The controls a user can work, in the order of FactoryControl.
    std::vector<FactoryControl> Usable(const CFactoryCalDlg& d)
    {
        std::vector<FactoryControl> usable;
        for (std::size_t i = 0; i < kFactoryControlCount; ++i) {
            const auto c = static_cast<FactoryControl>(i);
            if (d.Control(c)->isEnabled() && d.Control(c)->isVisible() && qobject_cast<QLabel*>(d.Control(c)) == nullptr)
                usable.push_back(c);
        }
        return usable;
    }
    // Clicks and lets the waits pass.
    void Click(const CFactoryCalDlg& d, FactoryControl c)
    {
        Button(d, c)->click();
        scheduler.Pass();
    }

    CFactoryBench bench;
    CHeldScheduler scheduler;
    CScriptedFileDialogs files;
    CRecordingLauncher launcher;
};

TEST_F(FactoryDialogTest, TwoPointLoggerGoesFromBatteryToLevelsToSetCal)
{
    bench.Attach(6, 4321);
    auto d = Open();
    EXPECT_EQ(d->windowTitle(), "Factory Calibration V4.70 Ferrand");
    EXPECT_FALSE(d->Control(UpdateSerial)->isVisible());
    EXPECT_EQ(Text(*d, Level1Edit), "0.250");
    EXPECT_EQ(Text(*d, Level2Edit), "2.250");
    EXPECT_EQ(Text(*d, CapScalarEdit), "12.914893");
    EXPECT_EQ(Text(*d, ExistingText), "Existing: 12.914893");
    EXPECT_EQ(Text(*d, SerialEdit), "4321");
    EXPECT_TRUE(static_cast<QRadioButton*>(d->Control(VoltageRadio))->isChecked());
    EXPECT_EQ(Usable(*d), (std::vector{SetBattLow, Level1Edit, Level2Edit, CapScalarEdit, VoltageRadio, KalmorRadio,
                                       UpdateDefaultsOnly, SerialEdit, Cancel, ClearRecord}));

    // During the wait the dialog takes no other button and no other handler runs.
    Button(*d, SetBattLow)->click();
    ASSERT_EQ(scheduler.pending.size(), 1u);
    EXPECT_FALSE(d->isEnabled());
    EXPECT_TRUE(d->Busy());
    d->reject();
    EXPECT_TRUE(d->isVisible());
    scheduler.Pass();
    EXPECT_TRUE(d->isEnabled());
    EXPECT_EQ(Usable(*d), (std::vector{UpdateBatteryOnly, Level1Edit, SetLevel1, Level2Edit, CapScalarEdit,
                                       VoltageRadio, KalmorRadio, SerialEdit, Cancel, ClearRecord}));

    bench.Input(0.25);
    Click(*d, SetLevel1);
    EXPECT_EQ(Text(*d, Level1Text), "6784");
    EXPECT_EQ(Usable(*d), (std::vector{Level1Edit, Level2Edit, SetLevel2, CapScalarEdit, VoltageRadio, KalmorRadio,
                                       SerialEdit, Cancel, ClearRecord}));
    bench.Input(2.25);
    Click(*d, SetLevel2);
    EXPECT_EQ(Text(*d, Level2Text), "59968");
    EXPECT_EQ(Usable(*d), (std::vector{Level1Edit, Level2Edit, CapScalarEdit, VoltageRadio, KalmorRadio, SerialEdit,
                                       Cancel, ClearRecord, SetCal}));
    static_cast<QRadioButton*>(d->Control(KalmorRadio))->click();
    EXPECT_EQ(Text(*d, CapScalarEdit), "1.000000");
    Click(*d, SetCal);
    EXPECT_EQ(scheduler.waits, (std::vector<int>{750, 750, 750}));
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_TRUE(bench.prompter.Texts().back().starts_with("Calibration Complete.\nCal Info:- M=3.760530e-005,C=-5.114320e-003"))
        << bench.prompter.Texts().back();
    const LoggerSettings after = bench.OnLogger();
    EXPECT_EQ(after.TypeCode(), 130);
    EXPECT_EQ(after.InputRangeFactor(), 1.0f);
    EXPECT_EQ(bench.memory.CapScalar, 1.0f);
}

TEST_F(FactoryDialogTest, ThermocoupleLoggerTakesLevels3And4FromOpening)
{
    bench.Attach(10, 4321);
    auto d = Open();
    EXPECT_EQ(Usable(*d), (std::vector{SetBattLow, Level1Edit, SetLevel1, Level2Edit, Level3Edit, SetLevel3,
                                       RawLevel3Edit, Level4Edit, SetLevel4, RawLevel4Edit, SerialEdit, Cancel,
                                       ClearRecord}));
    EXPECT_EQ(Text(*d, BatteryText), "570");
    EXPECT_FALSE(static_cast<QRadioButton*>(d->Control(VoltageRadio))->isChecked());
    EXPECT_FALSE(static_cast<QRadioButton*>(d->Control(KalmorRadio))->isChecked());
    EXPECT_EQ(Text(*d, Level3Edit), "0.000");
    EXPECT_EQ(Text(*d, Level4Edit), "0.045");
    bench.Input(0.045);
    Button(*d, SetLevel4)->click();
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    scheduler.Pass();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(Text(*d, Level4Text), "46000 Avg");
    EXPECT_EQ(Text(*d, RawLevel4Edit), "46000");
    EXPECT_EQ(scheduler.waits, std::vector<int>(10, 450));
    // The raw edits stay the operator's to correct; Set Cal takes what they hold.
    static_cast<QLineEdit*>(d->Control(RawLevel3Edit))->setText("1000");
    emit static_cast<QLineEdit*>(d->Control(RawLevel3Edit))->textEdited("1000");
    bench.Input(0.25);
    Click(*d, SetLevel1);
    bench.Input(2.25);
    Click(*d, SetLevel2);
    Click(*d, SetCal);
    EXPECT_TRUE(bench.prompter.Texts().back().ends_with("\nTC Info:- M=1.000000e-006,C=-1.000000e-003"))
        << bench.prompter.Texts().back();
}

TEST_F(FactoryDialogTest, CarbonMonoxideLoggerFollowsItsLiveReadingsOnTimers)
{
    bench.Attach(9, 4321);
    bench.Input(0.0);
    auto d = Open();
    EXPECT_EQ(Usable(*d), (std::vector{SetBattLow, Level1Edit, SetLevel1, Level2Edit, SerialEdit, Cancel, ClearRecord}));
    EXPECT_EQ(Text(*d, Level1Edit), "0.000");
    EXPECT_EQ(Text(*d, Level2Edit), "1000.000");
    EXPECT_TRUE(d->LiveTimer1()->isActive());
    EXPECT_EQ(d->LiveTimer1()->interval(), 1000);
    EXPECT_FALSE(d->LiveTimer2()->isActive());

    d->OnLiveTimer1();
    EXPECT_FALSE(d->LiveTimer1()->isActive()); // stopped for the tick, until its write is done
    EXPECT_EQ(Text(*d, Level1Text), "300");
    scheduler.Pass();
    EXPECT_EQ(scheduler.waits, std::vector<int>{10});
    EXPECT_TRUE(d->LiveTimer1()->isActive());

    Click(*d, SetLevel1);
    EXPECT_FALSE(d->LiveTimer1()->isActive());
    EXPECT_TRUE(d->LiveTimer2()->isActive());
    EXPECT_EQ(Usable(*d), (std::vector{Level1Edit, Level2Edit, SetLevel2, SerialEdit, Cancel, ClearRecord, SetCal}));
    bench.Input(1000.0);
    for (int tick = 0; tick < 2; ++tick) {
        d->OnLiveTimer2();
        scheduler.Pass();
    }
    EXPECT_EQ(Text(*d, Level2Text), "60300");
    // A tick that comes while an operation runs is left for the next one.
    d->OnLiveTimer2();
    d->OnLiveTimer2();
    EXPECT_EQ(scheduler.pending.size(), 1u);
    scheduler.Pass();

    Click(*d, SetLevel2);
    EXPECT_FALSE(d->LiveTimer1()->isActive());
    EXPECT_FALSE(d->LiveTimer2()->isActive());
    Click(*d, SetCal);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    const LoggerSettings after = bench.OnLogger();
    EXPECT_EQ(after.CalGain(), 1000.0f / 60000.0f);
    EXPECT_TRUE(after.HasStatus(status_flag::LowAlarmEnabled));
    EXPECT_FALSE(after.HasStatus(status_flag::HighAlarmEnabled));
}

TEST_F(FactoryDialogTest, ClearAndRecordTwiceAppendsTwoLinesAfterOneFileDialog)
{
    const std::filesystem::path record = bench.Folder() / "cal.txt";
    files.answers.push_back(QString::fromStdString(record.string()));
    for (const std::uint32_t serial : {1001u, 1002u}) {
        bench.Attach(6, serial);
        auto d = Open();
        Click(*d, ClearRecord);
        EXPECT_EQ(d->result(), QDialog::Accepted);
    }
    ASSERT_EQ(files.asked.size(), 1u);
    const FileDialogRequest& request = files.asked.front().Request;
    EXPECT_TRUE(files.asked.front().Save);
    EXPECT_EQ(request.InitialName, "2009-06-20 VT-USB-V Calibration");
    EXPECT_EQ(request.DefaultSuffix, "txt");
    EXPECT_FALSE(request.ConfirmOverwrite);
    EXPECT_EQ(QtFilterText(request.Filters), "VT-USB Calibration Record (*.txt);;All Files (*.*)");
    std::ifstream in(record, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string tail = ",6784,59968,12.914893\r\n";
    const std::string middle = "20/06/09,6,2.10,3.760530e-005,-5.114320e-003,570";
    EXPECT_EQ(text, "000001001," + middle + tail + "000001002," + middle + tail);
}

TEST_F(FactoryDialogTest, CancellingTheRecordFileDialogClosesAndWritesNothing)
{
    bench.Attach(6, 1001);
    auto d = Open();
    Click(*d, ClearRecord);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(files.asked.size(), 1u);
    EXPECT_TRUE(bench.memory.RecordFilePath.empty());
}

class CNoPages final : public PageSwitcher {
public:
    CFormPage* ShowPage(int) override { return nullptr; }
};

TEST_F(FactoryDialogTest, StatusPageShowsItsFactoryButtonsOnlyToTheFactory)
{
    bench.Attach(130, 4321, [](LoggerSettings& s) {
        s.SetCalGain(4e-5f);
        s.SetCalOffset(0.0f);
    });
    CNoPages pages;
    CStatusInfoForm user(bench.logger, bench.Link(), Services(), pages);
    user.show();
    EXPECT_FALSE(user.FactoryCalButton()->isVisible());
    EXPECT_FALSE(user.StatsButton()->isVisible());

    CStatusInfoForm factory(bench.logger, bench.Link(), Services(), pages, nullptr, &bench.memory);
    factory.show();
    ASSERT_TRUE(factory.FactoryCalButton()->isVisible());
    ASSERT_TRUE(factory.StatsButton()->isVisible());
    factory.StatsButton()->click();
    ASSERT_FALSE(bench.prompter.shown.empty());
    EXPECT_EQ(bench.prompter.shown.back().Icon, MessageIcon::Information);
    EXPECT_NE(bench.prompter.Texts().back().find("Set Level 2 (2.25) = 56250, Fail\n"), std::string::npos);

    // "Factory Cal..." opens the dialog over the page; closing it reads the logger again.
    QString title;
    QTimer::singleShot(0, [&title] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            title = modal->windowTitle();
            static_cast<QDialog*>(modal)->reject();
        }
    });
    factory.FactoryCalButton()->click();
    EXPECT_EQ(title, "Factory Calibration V4.70 Ferrand");
}

} // namespace
