// The widget tests run on Qt's offscreen platform: no display needed.
#include "WidgetTestKit.h"

#include <QApplication>
#include <QDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Gives every test a registry store of its own in a scratch folder: the editor reads and writes the
// store (the password, the policy reference number), and the machine's store is no test's business.
class TestRegistryStore : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override
    {
        m_dir = std::make_unique<TempDir>();
        TestRegistryFile() = m_dir->File("registry");
        UseTestRegistryFile();
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        // The store keeps pointing into the removed folder: a late write fails instead of going astray.
        UseTestRegistryFile();
        m_dir.reset();
    }

    std::unique_ptr<TempDir> m_dir;
};

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new TestRegistryStore);
    QApplication app(argc, argv);
    QDir().mkpath(RULEBOARD_SCREENSHOTS);
    return RUN_ALL_TESTS();
}
