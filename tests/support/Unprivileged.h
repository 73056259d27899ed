#pragma once

// Tests about file modes mean nothing as root, who may write anywhere. Such a
// test starts with
//     if (Unprivileged::runInChild()) return;
// As an ordinary user this returns false and the test goes on here. As root it
// runs this same test again in a child process under the "nobody" user, reports
// the child's result as this test's, and returns true; when that cannot be done
// it skips the test with the reason.
namespace Unprivileged {
bool runInChild();
}
