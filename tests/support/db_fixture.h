// Fixture of the database suites: everything QzTest resets, plus every parameter holding its
// plain default (the definition's default value in every element) and cleared error counters.
#pragma once
#include "tests/support/fixture.h"

void Qz_db_plain_defaults();

class QzDbTest : public QzTest {
protected:
    void SetUp() override
    {
        QzTest::SetUp();
        Qz_db_plain_defaults();
    }
};
