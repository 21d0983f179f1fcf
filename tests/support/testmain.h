#pragma once
// Test programs of one area share this main: each test class registers itself with
// VELNOR_TEST_CLASS(Class) in its .cpp, and `tst_area -class Class [qtest args]` runs one class
// (CTest runs each class as its own entry); without -class every class runs.
#include <QObject>
#include <functional>
#include <vector>

namespace velnor::test {

struct TestClassEntry {
    const char *name;
    std::function<QObject *()> create;
};

std::vector<TestClassEntry> &testClasses();

struct TestClassRegistrar {
    TestClassRegistrar(const char *name, std::function<QObject *()> create)
    {
        testClasses().push_back({name, std::move(create)});
    }
};

// Seed every test starts from; VELNOR_TEST_SEED overrides it to reproduce a run.
unsigned testSeed();

// Hooks run by main before the tests (e.g. a library seeding its random source).
void addStartupHook(std::function<void()> hook);

} // namespace velnor::test

#define VELNOR_TEST_CLASS(Class)                                                                    \
    static ::velnor::test::TestClassRegistrar velnorTestRegistrar_##Class(#Class,                    \
                                                                          [] { return new Class; })
