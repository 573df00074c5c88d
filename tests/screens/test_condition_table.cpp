// The whole condition table: no condition id is left on the inert body, and the ids that no
// screen names and that have no member of their own answer true through bodies of their own.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Mmi/mmitables.h"
#include "screens_gen/cond_members.h"
#include "screens_gen/cond_rows.h"
#include "tests/screens/screens_test.h"

namespace {

// The members of the alarm, refrigeration, circuit, HVAC, meter and system screens that are still
// being written on another branch: expected on the inert body until they arrive.  (This table goes
// when they do.)
const struct {
    // Labels the group in the printed report and in the failure messages. The test groups by the
    // text, so two entries with equal text would share one report line.
    const char* family;
    // Ids whose table entry must still be the inert body. Their order is free, since the test
    // copies them into a map; an id listed under two families would keep the later one.
    std::vector<int32_t> ids;
} STILL_TO_COME[] = {
    {"alarm screens",
     {
         4685, 4686, 4690, 4691, 4692, 4693, 4694, 4695, 4696, 4697, 4698, 4699, 4700, 4701, 4702,
         4703, 4704, 4705, 4706, 4707, 4708, 4709, 4710, 4711, 4712, 4713, 4714, 4715, 4716, 4717,
         4718, 4719, 4720, 4870, 4949, 4965, 4966, 5337, 5338, 5339, 5340, 5341, 5342, 5343, 5346,
         5347, 5354, 5355, 5356, 5357, 5358, 5359, 5363, 5364, 5365, 5366, 5367, 5368, 5373, 5374,
         5379, 5380, 5381, 5382, 5383, 5384, 5385, 5386, 5398, 5400, 5413, 5414, 5416, 5417, 5418,
         5429, 5430,
     }},
    {"suction-group, compressor and condenser screens",
     {
         4577, 4581, 4582, 4583, 4584, 4588, 4593, 4623, 4628, 4629, 4632, 4635, 4639, 4640, 4662,
         4663, 4664, 4665, 4666, 4667, 4668, 4669, 4670, 4671, 4672, 4761, 4762, 4763, 4769, 4783,
         4785, 4786, 4896, 4897, 4898, 4899, 4900, 4904, 4916, 4917, 4924, 4929, 4930, 4931, 4933,
         4934, 4935, 4936, 4937, 4938, 4939, 4940, 4941, 4942, 5042, 5043, 5044, 5045,
         5049, 5050, 5051, 5052, 5053, 5054, 5055, 5056, 5057, 5061, 5066,
     }},
    {"circuit and case-controller screens",
     {
         4241, 4553, 4585, 4586, 4591, 4608, 4609, 4610, 4611, 4612, 4613, 4614, 4615, 4616, 4617,
         4618, 4619, 4620, 4621, 4622, 4624, 4625, 4626, 4627, 4637, 4638, 4645, 4646, 4648, 4649,
         4651, 4652, 4653, 4654, 4655, 4677, 4770, 4771, 4772, 4773, 4774, 4775, 4776, 4777, 4778,
         4886, 4890, 4891, 4905, 4906, 4907, 4908, 4913, 4914, 4943, 4944, 4945, 4950, 4967, 4970,
         4971, 4972, 4973, 4974, 4975, 4976, 4977, 4978, 4979, 4980, 4981, 4982, 4983, 4984, 5029,
         5030, 5031, 5037, 5038, 5046, 5047, 5063, 5064,
     }},
    {"HVAC unit screens",
     {
         4644, 4647, 4764, 4765, 4766, 4767, 4768, 4779, 4780, 4781, 4782, 4787, 4791, 4792, 4794,
         4795, 4797, 4798, 4799, 4801, 4802, 4803, 4804, 4805, 4807, 4808, 4809, 4810, 4811, 4812,
         4813, 4814, 4817, 4818, 4823, 4824, 4825, 4826, 4827, 4828, 4829, 4832, 4833, 4834, 4835,
         4836, 4837, 4839, 4840, 4841, 4842, 4843, 4844, 4845, 4846, 4847, 4848, 4849, 4850, 4851,
         4852, 4853, 4854, 4855, 4856, 4857, 4858, 4859, 4860, 4861, 4862, 4863, 4864, 4865, 4866,
         4867, 4868, 4871, 4872, 4873, 4874, 4875, 4876, 4877, 4878, 4882, 4883, 4884, 4885, 4887,
         4888, 4889, 4892, 4893, 4894, 4901, 4902, 4903, 4922, 4923, 4951, 4952, 4953, 4954, 4955,
         4956, 4957, 4958, 4959, 4960, 4961, 4962, 4963, 4964, 4968, 4969, 5025, 5026, 5027, 5028,
         5039, 5060, 5062,
     }},
    {"meter, lighting-panel and override screens",
     {
         4573, 4594, 4658, 4659, 4660, 4661, 4676, 4678, 4721, 4722, 4723, 4724, 4725, 4727, 4729,
         4730, 4731, 4732, 4733, 4734, 4735, 4736, 4737, 4738, 4739, 4740, 4741, 4742, 4743, 4744,
         4745, 4746, 4747, 4748, 4749, 4750, 4751, 4752, 4753, 4754, 4755, 4756, 4757, 4758, 4759,
         4760,
     }},
    {"system, user, list and history screens",
     {
         4570, 4571, 4595, 4596, 4597, 4598, 4631, 4633, 4634, 4636, 4641, 4642, 4650, 4673, 4674,
         4675, 4679, 4680, 4681, 4682, 4683, 4684, 4687, 4688, 4689, 4728, 4879, 4880, 4881, 4915,
         4919, 4920, 4921, 4925, 4926, 4927, 4928, 5032, 5033, 5034, 5035, 5036, 5058, 5065, 5204,
     }},
};

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class ConditionTable : public ScreensTest {};

// The table is held to the inert set in both directions: an inert condition id missing from it
// fails, and so does a listed id that is no longer inert. Giving a listed member its body
// therefore means removing its id from the table in the same change.
TEST_F(ConditionTable, NoConditionIdIsLeftOnTheInertBody)
{
    const std::set<int32_t> inert = Inert_members();
    // Stops here on an empty set, because the loop over the inert ids would then check nothing.
    ASSERT_FALSE(inert.empty());   // the list of the members of other ranges is there
    std::map<int32_t, const char*> to_come;
    for (const auto& f : STILL_TO_COME)
        for (int32_t id : f.ids)
            to_come[id] = f.family;
    // The members still inert, by family; any of them outside the table is a fault.
    std::map<std::string, std::vector<int32_t>> still;
    for (int32_t id : inert) {
        // The inert set also holds members outside the condition range, which are not judged here.
        // Both bounds belong to the range.
        if (id < MMI_COND_FIRST || id > MMI_COND_LAST)
            continue;
        const auto it = to_come.find(id);
        // The entry is created on first use, so a family with no inert member left does not appear
        // in the report. For example, 4685 goes under "alarm screens", and an id absent from the
        // table under "unexpected".
        still[it != to_come.end() ? it->second : "unexpected"].push_back(id);
        // A non-fatal check, so one run names every unexpected id and still prints the report.
        EXPECT_NE(it, to_come.end()) << id << " is on the inert body";
    }
    std::ostringstream report;
    for (const auto& [family, ids] : still) {
        // One line per family: inert ids 4685 and 4686 alone would give "alarm screens (2): 4685
        // 4686".
        report << family << " (" << ids.size() << "):";
        for (int32_t id : ids)
            report << " " << id;
        report << "\n";
    }
    // Printed on a passing run too, as a list of the work that remains.
    if (!still.empty())
        std::cout << "Condition members still on the inert body:\n" << report.str();
    // A member of the table that has arrived is no longer expected.
    for (const auto& [id, family] : to_come)
        EXPECT_EQ(inert.count(id), 1u) << id << " (" << family << ") has a body: take it out of the table";
}

TEST_F(ConditionTable, IdsWithoutAMemberAnswerTrueThroughTheirOwnBodies)
{
    // Pairs each id with the function expected to answer for it, so the body can be called
    // directly as well as through the table.
    const struct {
        MMI_ID id;
        uint8_t (*body)();
    } spares[] = {{5194, Spare_5194}, {5195, Spare_5195}, {5198, Spare_5198},
                  {5272, Spare_5272}, {5478, Spare_5478}, {5479, Spare_5479}};
    // A set drops repeats, so the count of 1 checked below means the id has at least one row, not
    // exactly one.
    std::set<int32_t> rows;
    for (const COND_ROW& r : cond_rows)
        rows.insert(r.id);
    for (const auto& s : spares) {
        EXPECT_EQ(rows.count(s.id), 1u) << s.id;
        // The function table starts at index 0 for MMI_COND_FIRST, hence the subtraction. This
        // check is needed beside the next one, since an answer of 1 does not tell which body gave
        // it.
        EXPECT_NE(mmi_fn.cond[s.id - MMI_COND_FIRST], Mmi_inert_cond) << s.id;
        // Goes by id, the way that depends on the table being filled in; the direct call after it
        // tests the body alone.
        EXPECT_EQ(Call_condition_fn(s.id), 1) << s.id;
        EXPECT_EQ(s.body(), 1) << s.id;
    }
}

}  // namespace
