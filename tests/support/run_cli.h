#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/test_files.h"

namespace tavik::test {

struct CliResult {
    int status;
    std::string out;
    std::string err;
};

/// Runs tavik-cli with `arguments` (already quoted for the shell) in `folder`,
/// with `input` on its standard input. `prefix` goes in front of the command,
/// in the same shell (a `ulimit`, or a command that runs it as another user);
/// `program` is the tavik-cli to run.
inline CliResult runCli(const std::string& folder, const std::string& arguments, const std::string& input = "",
                        const std::string& prefix = "", const std::string& program = TAVIK_CLI) {
    const std::string inputFile = folder + "/.stdin";
    const std::string outFile = folder + "/.stdout";
    const std::string errFile = folder + "/.stderr";
    writeFile(inputFile, input);
    const std::string command = "cd '" + folder + "' && " + prefix + " '" + program + "' " + arguments + " <'" +
                                inputFile + "' >'" + outFile + "' 2>'" + errFile + "'";
    const int raw = std::system(command.c_str());
    CliResult result{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(outFile), readFile(errFile)};
    std::remove(inputFile.c_str());
    std::remove(outFile.c_str());
    std::remove(errFile.c_str());
    return result;
}

}  // namespace tavik::test
