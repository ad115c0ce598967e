/*
 * Checks that a FaultList collects the faults of one run and replaces FOUTE.TXT in the payroll
 * folder with them, either at finish() or when the object is destroyed. readFaultList gives the
 * same lines back without their line ends.
 */
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "statutory/fault_list.h"
#include "test_files.h"

namespace {

using namespace statutory;

TEST(FaultList, EachRunReplacesTheFileWholeInTheLanguageChosen)
{
    QTemporaryDir dir;
    {
        FaultList faults(dir.path(), false);
        faults.add("Verwerp: 3020 ontbreek /Botha J/4");
        faults.add("Belastingnommer ongeldig: 3100", "Tax number invalid");
        // Here English comes first, in the pair above Afrikaans. The choice goes by position, not
        // by the words: the second text when the flag is false, the first when it is true.
        faults.add("Id number invalid", "Identiteitsnommer ongeldig");
        faults.finish();
    }
    // No other file may be left beside the list.
    EXPECT_EQ(dirEntries(dir.path()), QStringList{"FOUTE.TXT"});
    EXPECT_EQ(fileBytes(dir.filePath("FOUTE.TXT")),
              "Verwerp: 3020 ontbreek /Botha J/4\r\nTax number invalid\r\nIdentiteitsnommer ongeldig\r\n");
    EXPECT_EQ(readFaultList(dir.path()),
              (QStringList{"Verwerp: 3020 ontbreek /Botha J/4", "Tax number invalid", "Identiteitsnommer ongeldig"}));

    // The next run, in English, with one fault: only its line is left.
    {
        FaultList faults(dir.path(), true);
        faults.add("Id number invalid", "Identiteitsnommer ongeldig");
        faults.finish();
    }
    EXPECT_EQ(fileBytes(dir.filePath("FOUTE.TXT")), "Id number invalid\r\n");
    // A run without faults leaves an empty file.
    FaultList(dir.path(), true).finish();
    EXPECT_EQ(fileBytes(dir.filePath("FOUTE.TXT")), "");
}

TEST(FaultList, OneFileWhateverItsSpellingOnDisk)
{
    QTemporaryDir dir;
    putBytes(dir.filePath("foute.txt"), "ou fout\r\n");
    {
        // No finish() here: leaving the block writes the file, under the spelling already on disk.
        FaultList faults(dir.path(), true);
        faults.add("new fault");
    }
    EXPECT_EQ(dirEntries(dir.path()), QStringList{"foute.txt"});
    EXPECT_EQ(fileBytes(dir.filePath("foute.txt")), "new fault\r\n");
    EXPECT_EQ(readFaultList(dir.path()), QStringList{"new fault"});

    QTemporaryDir empty;
    // A missing file reads as no faults.
    EXPECT_EQ(readFaultList(empty.path()), QStringList{});
}

TEST(FaultList, ARunStoppedEarlyLeavesTheLinesItFound)
{
    QTemporaryDir dir;
    putBytes(dir.filePath("FOUTE.TXT"), "from the last run\r\n");
    // The exception destroys `faults` before the handler runs, and that writes both lines over the
    // old ones.
    try {
        FaultList faults(dir.path(), true);
        faults.add("first fault");
        faults.add("second fault");
        throw std::runtime_error("the run stopped");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(fileBytes(dir.filePath("FOUTE.TXT")), "first fault\r\nsecond fault\r\n");
}

TEST(FaultList, TheWarningsPageShowsItByEachWritersRule)
{
    EXPECT_FALSE(showsFaultList(FaultListShown::WhenFaultsFound, false));
    EXPECT_TRUE(showsFaultList(FaultListShown::WhenFaultsFound, true));
    EXPECT_TRUE(showsFaultList(FaultListShown::Always, false));
}

} // namespace
