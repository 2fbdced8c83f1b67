// Names of the one-launcher-per-folder objects.
#include "app/instance_name.h"

#include <gtest/gtest.h>

TEST(InstanceName, OneFolderOneNameOfFixedLength) {
    const std::u16string folder = u"\\\\?\\C:\\GAMES\\QOR";
    const std::u16string long_folder(32000, u'A');
    EXPECT_EQ(folder_hash(folder), folder_hash(std::u16string(folder)));
    // Folders that differ in one unit, or in where the byte of a unit sits, differ.
    for (const std::u16string& other : {std::u16string(u"\\\\?\\C:\\GAMES\\QOS"), std::u16string(u"\\\\?\\C:\\GAMES\\QO\u5200"),
                                        std::u16string(u"\\\\?\\C:\\GAMES\\QOR\\"), long_folder}) {
        EXPECT_NE(folder_hash(folder), folder_hash(other));
    }
    EXPECT_EQ(folder_hash(u""), 14695981039346656037ull);  // FNV-1a's offset basis
    EXPECT_EQ(instance_object_name(L"folder", 0x0123456789abcdefull), L"Local\\QorLauncher-folder-0123456789abcdef");
    EXPECT_EQ(instance_object_name(L"window", folder_hash(long_folder)).size(),
              instance_object_name(L"window", 0).size());
}
