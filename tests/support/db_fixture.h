// Fixture of the database suites: everything QzTest resets, every parameter at its default (its
// default rule where it has one), and the kernel's parameters bound to the database.
#pragma once
#include "db/dbbind.h"
#include "tests/support/fixture.h"

void Qz_db_plain_defaults();

class QzDbTest : public QzTest {
protected:
    void SetUp() override
    {
        QzTest::SetUp();
        Qz_db_plain_defaults();
        Db_bind_kernel_vars();
    }
};
