#pragma once
// Shared set-up of the start-up tests: one application with the program's
// controls and UI definitions, and a fresh data folder per test (the
// environment points the program's folders at it).

#include <gtest/gtest.h>
#include <unistd.h>

#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/DesktopOpen.h"
#include "tests/app/ProgramTestApp.h"
#include "ui/SApplication.h"
#include "ui/SHostDialog.h"
#include "ui/STestHooks.h"

inline SApplication& StartupTestApp() {
    EXPECT_TRUE(StartProgramTestApp().uiDefLoaded);
    return *StartProgramTestApp().app;
}

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartupTestApp();
        char pattern[] = "/tmp/kestrune-startup-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        setenv("XDG_DATA_HOME", m_root.c_str(), 1);
        std::filesystem::create_directories(DataDir() + "temp");
    }
    void TearDown() override {
        stest::SetModalResponder(nullptr);
        SetDesktopOpener(nullptr);
        std::filesystem::remove_all(m_root);
    }
    std::string DataDir() const { return m_root + "/Kestrune/"; }
    // config.ini as the installation makes it (UTF-16LE with BOM), with
    // "frameState" when given.
    void WriteConfig(const std::u16string& frameState = {}) {
        std::u16string text = u"\uFEFF[App]\r\n";
        if (!frameState.empty()) text += u"frameState=" + frameState + u"\r\n";
        std::ofstream out(DataDir() + "config.ini", std::ios::binary);
        out.write(reinterpret_cast<const char*>(text.data()),
                  static_cast<std::streamsize>(text.size() * 2));
    }

    std::string m_root;
};
