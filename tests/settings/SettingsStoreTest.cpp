/*
 * Tests how SettingsStore builds its profile list at start-up, picks the current profile and
 * removes profiles. load reads what SaveProfileStore and SaveCurrentId wrote and appends three
 * default profiles when fewer than three were read. It then selects the profile whose id was
 * stored, or the first profile if none matches. completeLoad lets a test run that last step on a
 * list it filled itself.
 */
#include "SettingsFixture.h"

#include "settings/ProfileStore.h"
#include "settings/SettingsStore.h"

namespace {
class SettingsStoreTest : public SettingsFixture {
protected:
    // Writes a store with the given ids and a current id file holding currentId; currentId need
    // not be among the ids.
    void storeProfiles(std::initializer_list<uint32_t> ids, uint32_t currentId)
    {
        ProfileList list;
        for (uint32_t id : ids)
            list.append(patterned(id));
        ASSERT_TRUE(SaveProfileStore(list));
        const ProfileRecord current = patterned(currentId);
        ASSERT_TRUE(SaveCurrentId(&current));
    }
    static QStringList names(const SettingsStore &store)
    {
        QStringList names;
        for (const ProfileRecord *r : store.profileList())
            names << ProfileNameText(*r);
        return names;
    }
};
}  // namespace

TEST_F(SettingsStoreTest, ThreeDefaultsAreAppendedWhenFewerThanThreeWereRead)
{
    SettingsStore empty;
    empty.load();
    // With no files, the three defaults make up the whole list and the first one is current.
    EXPECT_EQ(names(empty), (QStringList{"Profile1", "Profile2", "Profile3"}));
    EXPECT_EQ(empty.currentProfile(), empty.profileAt(0));
    EXPECT_EQ(empty.currentProfile()->magic, ProfileMagic);

    storeProfiles({10, 20}, 20);
    SettingsStore two;
    two.load();
    ASSERT_EQ(two.profileList().count(), 5u);
    EXPECT_EQ(two.profileAt(0)->profileId, 10u);
    EXPECT_EQ(two.profileAt(1)->profileId, 20u);
    // The two profiles read keep their order and the three defaults follow, making five.
    EXPECT_EQ(names(two).mid(2), (QStringList{"Profile1", "Profile2", "Profile3"}));
    EXPECT_EQ(two.currentProfile()->profileId, 20u);

    storeProfiles({10, 20, 30}, 30);
    SettingsStore three;
    three.load();
    EXPECT_EQ(three.profileList().count(), 3u);
    EXPECT_EQ(three.currentProfile()->profileId, 30u);
}

// A store of four or more stays as it is: appending at every start would grow it by three each
// time it is saved again, until the store's slots overflow.
TEST_F(SettingsStoreTest, AStoreOfFourOrMoreDoesNotGrowFromStartToStart)
{
    storeProfiles({10, 20, 30, 40}, 40);
    for (int start = 0; start < 3; ++start) {
        SettingsStore store;
        store.load();
        ASSERT_EQ(store.profileList().count(), 4u) << "start " << start;
        EXPECT_EQ(store.currentProfile()->profileId, 40u);
        ASSERT_TRUE(SaveProfileStore(store.profileList()));
    }
}

TEST_F(SettingsStoreTest, AStoredIdThatNamesNoProfileSelectsTheFirst)
{
    SettingsStore store;
    // Both id 0 and an id that matches no profile fall back to the first profile. clear makes each
    // round start from an empty list.
    for (uint32_t storedId : {0u, 999u}) {
        store.clear();
        store.profileList().append(patterned(40));
        store.profileList().append(patterned(50));
        store.completeLoad(2, storedId);
        EXPECT_EQ(store.currentProfile(), store.profileAt(0)) << storedId;
    }
}

TEST_F(SettingsStoreTest, RemovingTheCurrentProfileLeavesNoneSelected)
{
    SettingsStore store;
    for (uint32_t id : {1u, 2u, 3u})
        store.profileList().append(patterned(id));
    store.setCurrentProfile(2);
    // removeProfile takes an id. Removing a profile other than the current one keeps the
    // selection, here on id 2.
    store.removeProfile(1);
    EXPECT_EQ(store.currentProfile()->profileId, 2u);
    store.removeProfile(7);  // none with that id
    EXPECT_EQ(store.profileList().count(), 2u);
    // Removing the current profile clears the selection rather than moving it to a neighbour. Id 3
    // is left alone at index 0, and indexes 1 and -1 give null.
    store.removeProfile(2);
    EXPECT_EQ(store.currentProfile(), nullptr);
    EXPECT_EQ(store.findProfile(2), nullptr);
    EXPECT_EQ(store.profileAt(0)->profileId, 3u);
    EXPECT_EQ(store.profileAt(1), nullptr);
    EXPECT_EQ(store.profileAt(-1), nullptr);
}
