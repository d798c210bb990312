/*
 * Checks which printer choosePrinter settles on, from a table of hand-filled lookups run against a
 * scratch directory whose plain files take the place of devices and whose folders serve as PATH.
 * Nothing is printed, since the choice is compared as a value. A second test checks that
 * printerLookupFromEnvironment fills the same kind of lookup from the process environment.
 */
#include "platform/printers/printer_lookup.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/files.h"

namespace kasso {
namespace {

namespace fs = std::filesystem;
using Kind = PrinterChoice::Kind;

TEST(ChoosePrinter, FirstMatchWinsCommandDeviceUsbParallelThenLp) {
  testing::ScratchDirectory scratch("kasso-lookup");
  const std::string dir = scratch.path;
  // Only parallel is created below; usb never is, so {usb, parallel} yields parallel, and {usb}
  // alone counts as having no device.
  const std::string usb = dir + "/usb-lp0", parallel = dir + "/lp0";
  const std::string withLp = dir + "/bin", withoutLp = dir + "/empty", plainLp = dir + "/plain";
  for (const std::string& folder : {withLp, withoutLp, plainLp}) fs::create_directory(folder);
  std::ofstream(withLp + "/lp") << "#!/bin/sh\n";
  ::chmod((withLp + "/lp").c_str(), 0755);
  std::ofstream(plainLp + "/lp") << "not executable";  // the shell would not run it
  std::ofstream(parallel) << "";

  // The first three lookup strings are command, printer and path; then come the devices, the job
  // name and the options for lp. A quote in a job name closes the quoted word, adds \' and opens
  // it again, so 'alte' becomes '\''alte'\'' and $(Filme) stays literal. With neither a device nor
  // an executable lp, the last device listed is chosen although it is missing.
  const struct {
    const char* name;
    PrinterLookup lookup;
    PrinterChoice choice;
  } cases[] = {
      {"command over all",
       {"lp -d office", "/dev/ttyS1", withLp, {parallel}, "kasso.dat"},
       {Kind::Command, "lp -d office"}},
      {"configured device",
       {"", "/dev/ttyS1", withLp, {parallel}, "kasso.dat"},
       {Kind::Device, "/dev/ttyS1"}},
      {"the first device that exists",
       {"", "", withLp, {usb, parallel}, "kasso.dat"},
       {Kind::Device, parallel}},
      {"lp when no device exists, the job named",
       {"", "", withoutLp + ":" + withLp, {usb}, "kasso.dat"},
       {Kind::Command, "lp -t 'kasso.dat'"}},
      {"a name with quotes and blanks is one word",
       {"", "", withLp, {usb}, "Omas 'alte' $(Filme).dat"},
       {Kind::Command, "lp -t 'Omas '\\''alte'\\'' $(Filme).dat'"}},
      {"lp without a name", {"", "", withLp, {usb}, ""}, {Kind::Command, "lp"}},
      {"lp with the options that fit the sheet",
       {"", "", withLp, {usb}, "kasso.dat", "-o cpi=13"},
       {Kind::Command, "lp -t 'kasso.dat' -o cpi=13"}},
      {"the options go to kasso's own lp only",
       {"lp -d office", "", withLp, {usb}, "kasso.dat", "-o cpi=13"},
       {Kind::Command, "lp -d office"}},
      {"lp must be executable", {"", "", plainLp, {usb}, "kasso.dat"}, {Kind::Device, usb}},
      {"nothing: the last device",
       {"", "", withoutLp, {usb, dir + "/none"}, "kasso.dat"},
       {Kind::Device, dir + "/none"}},
  };
  for (const auto& c : cases) EXPECT_EQ(choosePrinter(c.lookup), c.choice) << c.name;
}

TEST(ChoosePrinter, EnvironmentGivesTheSettingsAndTheDevicesInOrder) {
  ::setenv("KASSO_PRINT_COMMAND", "lp -d q", 1);
  ::setenv("KASSO_PRINTER", "/dev/ttyS0", 1);
  const PrinterLookup lookup = printerLookupFromEnvironment();
  ::unsetenv("KASSO_PRINT_COMMAND");
  ::unsetenv("KASSO_PRINTER");
  EXPECT_EQ(lookup.printCommand, "lp -d q");
  EXPECT_EQ(lookup.printer, "/dev/ttyS0");
  EXPECT_EQ(lookup.path, std::getenv("PATH"));
  EXPECT_EQ(lookup.devices, (std::vector<std::string>{"/dev/usb/lp0", "/dev/lp0"}));
}

}  // namespace
}  // namespace kasso
