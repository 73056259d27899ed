#pragma once

#include <functional>
#include <sys/types.h>

// Tests about file modes mean nothing as root, who may write anywhere. Such a
// test starts with
//     if (Unprivileged::runInChild()) return;
// As an ordinary user this returns false and the test goes on here. As root it
// runs this same test again in a child process under the "nobody" user, reports
// the child's result as this test's, and returns true; when that cannot be done
// it skips the test with the reason.
//
// A test about files of another user (root's, left by a run under sudo) passes
// prepareAsRoot: as root, before the child starts, it makes them for the
// child's user, whose uid and gid it is given, and tells the child where
// through the environment. It does not run when the test runs as an ordinary
// user already; the test then makes a stand-in of its own.
namespace Unprivileged {
bool runInChild(const std::function<void(uid_t uid, gid_t gid)> &prepareAsRoot = {});
}
