// Fixture of the database suites: everything QzTest resets, every parameter at its default (its
// default rule where it has one), and the kernel's parameters bound to the database.
#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "db/pointkind.h"
#include "db/startup/dbbind.h"
#include "tests/support/fixture.h"

void Qz_db_plain_defaults();

// The point tables as bytes: the seventeen address tables (65500 in every free entry), the kind
// of every slot of each value class, and the owners of the analogue points, the digital points
// and the field nodes.
std::vector<uint8_t> Qz_point_tables();

// A census of the allocated points: per point kind the entries of its address table that are not
// free (65500), and their sum.  Take one before a plant grows, after it grows and after it shrinks
// back: the first and the last must match.
constexpr int32_t QZ_POINT_KINDS = 17;
struct POINT_CENSUS {
    BDPT_KIND_TABLE<int32_t, QZ_POINT_KINDS> per_kind{};
    int32_t total = 0;
    bool operator==(const POINT_CENSUS&) const = default;
};
POINT_CENSUS Qz_point_census();
// "kind:count" of every kind that has points, for failure messages.
std::ostream& operator<<(std::ostream& os, const POINT_CENSUS& c);
// The owner of every allocated slot of the three value classes, "name(i1,i2,i3)" each: what a
// shrink left behind.
std::string Qz_point_owners();

// For plants that place a point at a chosen element: point `point` of the assignment's value
// class becomes the element's own as the database's allocation leaves it (its address-table entry
// taken when it was free, its slot marked with the kind, its owner record naming the element), so
// that a put of that number into the element is accepted.  idx: the element's indexes.
void Qz_point_owner(int32_t assign_pnum, int32_t point, std::initializer_list<int32_t> idx);

class QzDbTest : public QzTest {
protected:
    void SetUp() override
    {
        QzTest::SetUp();
        Qz_db_plain_defaults();
        Db_bind_kernel_vars();
    }
};
