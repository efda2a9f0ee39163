// How mfxhost answers and prints the module's message boxes.
#include "platform/os.h"
#include "platform/sim/sim_control.h"
#include "tools/mfxhost/boxes.h"

#include <gtest/gtest.h>

namespace {

using namespace Mfxhost;

// Every button set Win32 has, with what each way of answering picks.
TEST(MfxhostBoxes, EachButtonSetIsAnsweredAsAUserWould) {
    const struct {
        uint32_t flags;
        int32_t byDefault, yes, no;
    } cases[] = {
        {0x0, kIdOk, kIdOk, kIdOk},               // OK: nothing to choose
        {0x1, kIdOk, kIdOk, kIdCancel},           // OK Cancel
        {0x2, kIdAbort, kIdRetry, kIdAbort},      // Abort Retry Ignore
        {0x3, kIdYes, kIdYes, kIdNo},             // Yes No Cancel
        {0x4, kIdYes, kIdYes, kIdNo},             // Yes No
        {0x5, kIdRetry, kIdRetry, kIdCancel},     // Retry Cancel
        {0x6, kIdCancel, kIdContinue, kIdCancel}, // Cancel Try-again Continue
        {0x4 | 0x100, kIdNo, kIdYes, kIdNo},      // Yes No, No the default button
        {0x3 | 0x200, kIdCancel, kIdYes, kIdNo},  // Yes No Cancel, Cancel the default
        {0x1 | 0x300, kIdOk, kIdOk, kIdCancel},   // a default beyond the buttons: the first
        {0x34 | 0x2000, kIdYes, kIdYes, kIdNo},   // icon and modality bits do not matter
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(AnswerFor(c.flags, BoxAnswer::Default), c.byDefault);
        EXPECT_EQ(AnswerFor(c.flags, BoxAnswer::Yes), c.yes);
        EXPECT_EQ(AnswerFor(c.flags, BoxAnswer::No), c.no);
    }
}

TEST(MfxhostBoxes, PrintedWithIconTextButtonsAndAnswer) {
    EXPECT_EQ(BoxText({u"Update - Quillmoth", u"A new build is out.\r\nGet it?", 0x34}, kIdNo),
              "[message box, warning icon] Update - Quillmoth\n"
              "    A new build is out.\n"
              "    Get it?\n"
              "    [Yes] [No]  → No\n");
    EXPECT_EQ(BoxText({u"Plain", u"", 0x0}, kIdOk), "[message box] Plain\n"
                                                    "    \n"
                                                    "    [OK]  → OK\n");
}

// Through the simulated OS: queued answers first (a test's own), then mfxhost's answer.
TEST(MfxhostBoxes, TheSimulatedOsHandsBoxesOverAfterItsQueue) {
    Sim::Reset();
    std::string error;
    ASSERT_TRUE(StartShowingBoxes(Sim::kModule, BoxAnswer::No, error)) << error;
    SetBoxesQuiet(true);
    SetBoxContext("the test");
    Sim::QueueBoxAnswers({2});
    EXPECT_EQ(Os::ShowMessageBox(nullptr, u"queued", u"T", 0x4), 2);
    EXPECT_EQ(Os::ShowMessageBox(nullptr, u"asked", u"T", 0x4), kIdNo);
    EXPECT_EQ(Os::ShowMessageBox(nullptr, u"told", u"T", 0x10), kIdOk);
    const std::vector<ShownBox> shown = TakeShownBoxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].box.text, u"asked");
    EXPECT_EQ(shown[0].answer, kIdNo);
    EXPECT_EQ(shown[0].during, "the test");
    EXPECT_EQ(shown[1].answer, kIdOk);
    EXPECT_EQ(Sim::Boxes().size(), 3u) << "every box is still recorded by the OS";
    Sim::Reset();
    EXPECT_EQ(Os::ShowMessageBox(nullptr, u"after reset", u"T", 0x4), 1);
    EXPECT_TRUE(TakeShownBoxes().empty());
}

} // namespace
