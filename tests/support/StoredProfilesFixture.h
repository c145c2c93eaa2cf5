#pragma once
// The fixture of the varkelctl commands that change profiles: a data folder of the test's own
// holding two stored profiles (FirstId current, SecondId), and a simulated keyboard; run()
// starts varkelctl in that setting. The profiles stay in `profiles` for the test to change and
// save() again.
#include "app/CVarkelApp.h"
#include "app/DataInit.h"
#include "base/Folders.h"
#include "platform/SingleInstance.h"
#include "settings/ProfileList.h"
#include "settings/ProfileRecord.h"
#include "settings/ProfileStore.h"
#include "support/Varkelctl.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class StoredProfilesFixture : public ::testing::Test {
protected:
    static constexpr uint32_t FirstId = 0x0000A1, SecondId = 0x0000B2;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        env = WithDataHome(dir.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
        env.insert(QStringLiteral("LOWERDEV_SIM"), dir.path() + QStringLiteral("/sim"));
        qputenv("XDG_DATA_HOME", dir.path().toUtf8());
        qputenv("XDG_RUNTIME_DIR", dir.path().toUtf8());
        ASSERT_TRUE(LoadProgramFiles(QStringLiteral(VARKEL_PROGRAM_DIR "/")));
        ASSERT_TRUE(QDir().mkpath(DataFolder() + QStringLiteral("Mac")));
        for (uint32_t id : {FirstId, SecondId}) {
            ProfileRecord record = NewProfileRecord(QStringLiteral("P%1").arg(id, 0, 16));
            record.profileId = id;
            profiles.append(record);
        }
        ASSERT_TRUE(save());
    }
    void TearDown() override
    {
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("XDG_RUNTIME_DIR");
    }

    bool save() const { return SaveProfileStore(profiles) && SaveCurrentId(profiles.at(0)); }
    CtlRun run(const QString &command, const QStringList &args) const
    {
        return RunVarkelctl(QStringList{command} + args, env);
    }
    QByteArray storeBytes() const
    {
        QFile file(DataFolder() + QStringLiteral("pro.dct"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Runs job while this process holds the program's single-instance lock, as a running
    // program does.
    template <typename Job>
    void whileTheProgramRuns(Job job) const
    {
        int argc = 1;
        char name[5] = "test";
        char *argv[1] = {name};
        QCoreApplication app(argc, argv);
        SingleInstance running(CVarkelApp::InstanceName());
        ASSERT_EQ(running.acquire({}), SingleInstance::State::First);
        job();
    }
    // The stored profile with that id, as the program reads it.
    ProfileRecord stored(uint32_t id) const
    {
        ProfileList list;
        LoadProfileStore(list);
        const ProfileRecord *record = list.find(id);
        return record ? *record : ProfileRecord{};
    }

    QTemporaryDir dir;
    QProcessEnvironment env;
    ProfileList profiles;
};
