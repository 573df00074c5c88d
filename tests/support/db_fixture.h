// Fixture of the database suites: everything QzTest resets, every parameter at its default (its
// default rule where it has one), and the kernel's parameters bound to the database.
#pragma once
#include <cstdint>
#include <vector>

#include "db/dbbind.h"
#include "tests/support/fixture.h"

void Qz_db_plain_defaults();

// The point tables as bytes: the seventeen address tables (65500 in every free entry), the kind
// of every slot of each value class, and the owners of the analogue points, the digital points
// and the field nodes.
std::vector<uint8_t> Qz_point_tables();

class QzDbTest : public QzTest {
protected:
    void SetUp() override
    {
        QzTest::SetUp();
        Qz_db_plain_defaults();
        Db_bind_kernel_vars();
    }
};
