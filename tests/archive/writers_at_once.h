#pragma once
// Several processes writing one archive at the same moment, as two computers
// filing downloads into a shared archive do.

#include "archive/archive.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// Runs work in `processes` child processes at once, each with the archive at
// address opened on its own, and expects every child to finish without error.
inline void WriteFromProcessesAtOnce(const std::string& address, int processes,
                                     const std::function<bool(Archive& archive, int process, std::string& error)>& work)
{
    std::vector<pid_t> children;
    for (int p = 0; p < processes; ++p) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            std::string error;
            const std::unique_ptr<Archive> own = OpenArchive(address, error);
            if (!own)
                ::_exit(10);
            if (!work(*own, p, error)) {
                std::fprintf(stderr, "child %d: %s\n", p, error.c_str());
                ::_exit(11);
            }
            ::_exit(0);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
}
