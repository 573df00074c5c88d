#include "control/refr/patterns.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "control/refr/refr_state.h"
#include "control/refr/staging.h"
#include "control/refr/suction.h"
#include "db/dbget.h"
#include "db/dbput.h"
#include "db_gen/pv.h"
#include "kernel/datetime.h"
#include "kernel/util.h"
#include "host/host_console.h"
#include "host/host_reset.h"

uint8_t alternate_pattern[REFR_SCTN_GRPS];
PATTERN_BUILD pattern_build;
PATTERN_ALLOC_FN pattern_alloc = Malloc_32;

namespace {
// No alternate list in use, no build, the real allocator.
void Patterns_reset()
{
    for (uint8_t& alt : alternate_pattern)
        alt = 0;
    pattern_build = PATTERN_BUILD{};
    pattern_alloc = Malloc_32;
}
const RESET_REGISTRATION reset_entry{RESET_RANK_TASKS, "control/refr/patterns", Patterns_reset};
}

namespace {

constexpr uint8_t PATTERN_MEM_TAG = 0x31;

// Reports a failed allocation of the build: the message and the time in rese_message, and a
// console line.
void Report_alloc_failure(const char* what, int32_t size)
{
    char text[64];
    std::snprintf(text, sizeof text, "%s=malloc(%d)", what, static_cast<int>(size));
    Db_puts(text, rese_message, 1);
    char when[48];
    Format_date_time(when, sizeof when, nullptr, 20, Db_getval(syst_mmiunits_date),
                     Db_getval(syst_mmiunits_time) != 0);
    Db_puts(when, rese_message, 2);
    PcPrintf("ERROR in Generate_pattern(): %s\n", text);
}

// A mask is possible when no unloader bit is on while its compressor's own bit is off.
bool Mask_possible(COMP_PATTERN m)
{
    int32_t bit = 0;
    for (int c = 0; c < pattern_build.compressors && bit < PATTERN_BITS_MAX; ++c) {
        const bool own = (m >> bit) & 1;
        for (int u = 1; u <= pattern_build.unloaders[c]; ++u)
            if (bit + u < PATTERN_BITS_MAX && ((m >> (bit + u)) & 1) && !own)
                return false;
        bit += 1 + pattern_build.unloaders[c];
    }
    return true;
}

float Total_bit_capacity()
{
    float sum = 0;
    const int32_t n = std::min<int32_t>(pattern_build.bits, PATTERN_WORK_BITS);
    for (int32_t b = 0; b < n; ++b)
        sum += pattern_build.capacity[b];
    return sum;
}

// Removes entry i of a list of *count entries (and its speed pair when pairs is given).
void Remove_entry(COMP_PATTERN* list, float* pairs, int32_t* count, int32_t i)
{
    std::memmove(&list[i], &list[i + 1], sizeof(COMP_PATTERN) * (*count - i - 1));
    if (pairs)
        std::memmove(&pairs[2 * i], &pairs[2 * (i + 1)], sizeof(float) * 2 * (*count - i - 1));
    --*count;
}

// Thins a list to at most 80 entries by dropping the lower of two neighbours whose capacities lie
// closer than a share of the total that widens by 0.2 % per sweep.  Entry 1 (everything off)
// always stays, so index 1 keeps meaning "all compressors off".
void Thin_by_capacity(COMP_PATTERN* list, int32_t* count)
{
    const float total = Total_bit_capacity();
    if (!(total > 0))
        return;
    float t = 0.2f;
    while (*count > PATTERN_LIST_MAX) {
        for (int32_t i = 1; i + 1 < *count;) {
            if (Pattern_capacity(list[i + 1]) - Pattern_capacity(list[i]) < t * total / 100)
                Remove_entry(list, nullptr, count, i);
            else
                ++i;
        }
        t += 0.2f;
    }
}

// Start-up and down-start speeds of every entry (pairs: start-up, down-start per entry).
void Compute_speeds(const COMP_PATTERN* list, int32_t count, float* pairs, float min, float max)
{
    const COMP_PATTERN v = pattern_build.vs_mask;
    const COMP_PATTERN f = pattern_build.fixed_mask;
    auto full_speed_share = [&](COMP_PATTERN x) -> float {
        return max != 0 ? Pattern_capacity(static_cast<COMP_PATTERN>(x & v)) * 100 / max : 0;
    };
    pairs[0] = min;
    pairs[1] = max;
    for (int32_t k = 1; k < count; ++k) {
        const COMP_PATTERN p = list[k - 1];
        const COMP_PATTERN q = list[k];
        float start = min;
        if (k > 1) {
            const float fq = full_speed_share(q);
            if (fq > 0)
                start = (Pattern_capacity(p) - Pattern_capacity(static_cast<COMP_PATTERN>(q & f))) *
                        100 / fq;
            start = std::max(start, min);
        }
        pairs[2 * k] = start;
        if (k > 1) {
            const float num = full_speed_share(q) * min / 100 +
                              Pattern_capacity(static_cast<COMP_PATTERN>(q & f)) -
                              Pattern_capacity(static_cast<COMP_PATTERN>(p & f));
            const float fp = full_speed_share(p);
            float down = min;
            if (num > 0 && fp > 0)
                down = std::clamp(num * 100 / fp, min, std::max(min, max));
            pairs[2 * (k - 1) + 1] = down;
        } else {
            pairs[1] = 0;
        }
    }
    pairs[2 * (count - 1) + 1] = 0;
}

// Drops patterns whose speeds leave too little room (start-up near the maximum or down-start near
// the minimum), widening by 5 % per sweep until at most 80 remain; speeds are recomputed after
// each sweep.  Entries 1 and the last stay.
void Thin_by_speeds(COMP_PATTERN* list, float* pairs, int32_t* count, float min, float max)
{
    float t = 0.05f;
    do {
        for (int32_t i = 1; i < *count - 1;) {
            if (pairs[2 * i] >= (1 - t) * max || pairs[2 * i + 1] <= (1 + t) * min)
                Remove_entry(list, pairs, count, i);
            else
                ++i;
        }
        Compute_speeds(list, *count, pairs, min, max);
        t += 0.05f;
    } while (*count > PATTERN_LIST_MAX);
}

bool Index_in_list(int32_t i) { return i >= 1 && i <= PATTERN_LIST_MAX; }

COMP_PATTERN List_entry(int32_t index)
{
    const int32_t sg = suction_group;
    if (sg < 1 || sg > REFR_SCTN_GRPS)
        return 0;
    if (!Index_in_list(index))
        return 0;
    // Read at its storage place: the compressor walk reads the list for every compressor.
    return alternate_pattern[Sg()] ? pv::refr_rack_alt_pattern1(Sg(), index - 1)
                                     : pv::refr_rack_pattern1(Sg(), index - 1);
}


// Entries count + 1 to 80 of a written list, with their step capacities (and the speed pairs of
// the variable-speed list) are cleared: nothing of a longer list built before stays behind the
// count.
void Clear_entries_after(int32_t sg, int32_t list_pnum, int32_t count, bool speeds)
{
    for (int32_t i = std::max<int32_t>(count + 1, 1); i <= PATTERN_LIST_MAX; ++i) {
        Db_putval(0, list_pnum, sg, i);
        Db_putfval(0.0, rfsg_step_capacity, sg, i);
        if (speeds && i <= PATTERN_SPEEDS_STORED) {
            Db_putfval(0.0, rfcp_inv_startup_speed, sg, i);
            Db_putfval(0.0, rfcp_inv_downstart_speed, sg, i);
        }
    }
}

// A group with more capacity bits than a pattern holds is refused: its list keeps only pattern 1
// (everything off), so no compressor is switched by a pattern that does not describe it, and the
// console says why the group never stages.
void Refuse_wide_group(int32_t sg, int32_t bits, int32_t alt)
{
    PcPrintf("ERROR in Generate_pattern(): suction group %d has %d capacity bits, a pattern holds "
             "%d; its compressors are not staged\n",
             static_cast<int>(sg), static_cast<int>(bits), PATTERN_BITS_MAX);
    Db_putval(1, alt ? refr_rack_alt_pattern1_max : rfcp_max_pattern, sg);
    Db_putval(0, alt ? refr_rack_alt_pattern1 : refr_rack_pattern1, sg, 1);
    Db_putfval(0.0, rfsg_step_capacity, sg, 1);
    Clear_entries_after(sg, alt ? refr_rack_alt_pattern1 : refr_rack_pattern1, 1, false);
}

// The manual list has an entry with a bit on before the copy would stop (at its count, or at
// the first empty entry above 1).
bool Manual_list_runs_something(int32_t sg)
{
    const int32_t count = std::min<int32_t>(Db_getval(rfcp_max_pattern2, sg), PATTERN_LIST_MAX);
    for (int32_t i = 1; i <= count; ++i) {
        const int32_t pattern = Db_getval(refr_rack_pattern2, sg, i);
        if (pattern != 0)
            return true;
        if (i > 1)
            return false;
    }
    return false;
}

void Copy_manual_list(int32_t sg)
{
    for (int32_t i = 1; i <= PATTERN_LIST_MAX; ++i) {
        Db_putval(0, refr_rack_pattern1, sg, i);
        Db_putfval(0.0, rfsg_step_capacity, sg, i);
    }
    const int32_t count = std::min<int32_t>(Db_getval(rfcp_max_pattern2, sg), PATTERN_LIST_MAX);
    for (int32_t i = 1; i <= count; ++i) {
        const int32_t pattern = Db_getval(refr_rack_pattern2, sg, i);
        if (i > 1 && pattern == 0) {
            Db_putval(i - 1, rfcp_max_pattern, sg);
            Db_putval(i - 1, rfcp_max_pattern2, sg);
            return;
        }
        Db_putval(pattern, refr_rack_pattern1, sg, i);
        Db_putfval(Db_getfval(rfsg_step_capacity2, sg, i), rfsg_step_capacity, sg, i);
    }
    Db_putval(count, rfcp_max_pattern, sg);
}

// Capacity units closer than this are equal (capacities are stored in tenths).
constexpr float CAPACITY_EPSILON = 0.05f;

// Which way the suction pressure of group sg asks the capacity to move: +1 up (above its
// reference), -1 down (below), 0 either (on it, or the pressure cannot be read).
int32_t Pressure_asks(int32_t sg)
{
    float psi = 0.0f;
    if (Db_cgetf(&psi, anlg_current_value, rfsg_sctn_psi, sg) == 0)
        return 0;
    const float reference = Db_getfval(rfsg_algo_reference, sg);
    return psi > reference ? 1 : (psi < reference ? -1 : 0);
}

// After a rebuild the index of group sg (the current suction group) points into the list in use
// at the entry whose capacity lies nearest the capacity the group runs with, so that the next
// compressor walk switches about what runs now: a list that became shorter never leaves the index
// beyond its count, and a list whose entries moved (unloaders added, compressors taken away,
// another list taken) never has the walk switch a far smaller or larger capacity than runs.  While
// the suction pressure asks for more capacity the entry is taken at or above the running capacity,
// while it asks for less at or below it, where the list has one.  The suction control's own record
// of the index it decided follows, or its next step would write the old index back.
void Index_to_running_capacity(int32_t sg)
{
    const int32_t count = std::min<int32_t>(Max_pattern_count(), PATTERN_LIST_MAX);
    int32_t best = 1;
    if (count > 1) {
        float bit_capacity[PATTERN_BITS_MAX];
        for (int32_t b = 0; b < PATTERN_BITS_MAX; ++b)
            bit_capacity[b] = Db_getfval(rfsg_point_capacity, sg, b + 1);
        const float running = running_capacity[sg - 1];
        const int32_t asks = Pressure_asks(sg);
        bool best_fits = false;
        float best_distance = 0.0f;
        for (int32_t i = 1; i <= count; ++i) {
            const COMP_PATTERN m = List_entry(i);
            float capacity = 0.0f;
            for (int32_t b = 0; b < PATTERN_BITS_MAX; ++b)
                if ((m >> b) & 1)
                    capacity += bit_capacity[b];
            const bool fits = asks > 0   ? capacity >= running - CAPACITY_EPSILON
                              : asks < 0 ? capacity <= running + CAPACITY_EPSILON
                                         : true;
            const float distance = std::fabs(capacity - running);
            // Equal distances: the larger entry, unless the pressure asks for less.
            const bool nearer = distance < best_distance - CAPACITY_EPSILON ||
                                (distance <= best_distance + CAPACITY_EPSILON && asks >= 0);
            if (i == 1 || (fits && !best_fits) || (fits == best_fits && nearer)) {
                best = i;
                best_fits = fits;
                best_distance = distance;
            }
        }
    }
    Db_putval(best, refr_rack_pattern1_index, sg);
    suction_nz[sg - 1].result = static_cast<int16_t>(best);
}

}  // namespace

float Pattern_capacity(COMP_PATTERN mask)
{
    float sum = 0;
    for (int b = 0; b < PATTERN_BITS_MAX; ++b)
        if ((mask >> b) & 1)
            sum += pattern_build.capacity[b];
    return sum;
}

void Load_step_capacities()
{
    const int32_t sg = suction_group;
    PATTERN_BUILD& w = pattern_build;
    std::memset(&w, 0, sizeof w);
    const int32_t comps = std::clamp<int32_t>(Db_getval(rfcp_num_of_comp, sg), 0, REFR_COMPS);
    w.compressors = static_cast<uint8_t>(comps);
    float total = 0;
    int32_t n = 0;
    for (int32_t c = 1; c <= comps; ++c) {
        const float btus = Db_getfval(rfcp_btus, sg, c);
        const int32_t unld = std::clamp<int32_t>(Db_getval(rfcp_num_of_unld, sg, c), 0,
                                                 REFR_UNLOADERS);
        w.unloaders[c - 1] = static_cast<uint8_t>(unld);
        total += btus;
        float own = btus;
        for (int32_t u = 1; u <= unld; ++u) {
            const float share = btus * static_cast<float>(Db_getval(rfcp_unld_pct, sg, c, u)) / 100;
            if (n + u < PATTERN_WORK_BITS)
                w.capacity[n + u] = share;
            own -= share;
        }
        if (n < PATTERN_WORK_BITS)
            w.capacity[n] = own;
        n += 1 + unld;
    }
    w.bits = n;
    Db_putfval(total, rfsg_total_capacity, sg);
    const int32_t kept = std::min<int32_t>(n, PATTERN_WORK_BITS);
    for (int32_t b = 0; b < kept; ++b)
        Db_putfval(w.capacity[b], rfsg_point_capacity, sg, b + 1);
    w.equal = 1;
    for (int32_t b = 1; b < kept; ++b)
        if (w.capacity[b] != w.capacity[0])
            w.equal = 0;
    const int32_t vs_bits = comps > 0 ? 1 + w.unloaders[0] : 0;
    w.vs_mask = static_cast<COMP_PATTERN>((1u << vs_bits) - 1);
    const uint32_t all = n >= PATTERN_BITS_MAX ? 0xFFFFu : (1u << n) - 1;
    w.fixed_mask = static_cast<COMP_PATTERN>(all & ~static_cast<uint32_t>(w.vs_mask));
}

void Generate_pattern(int32_t vs, int32_t alt)
{
    const int32_t sg = suction_group;
    PATTERN_BUILD& w = pattern_build;
    if (sg < 1 || sg > REFR_SCTN_GRPS)
        return;
    if (w.bits > PATTERN_BITS_MAX) {
        Refuse_wide_group(sg, w.bits, alt);
        return;
    }
    int32_t count = w.equal ? w.bits + 1 : (1 << w.bits);
    const int32_t combo_size = 2 * count + 20;
    auto* list = static_cast<COMP_PATTERN*>(pattern_alloc(PATTERN_MEM_TAG, combo_size));
    if (!list) {
        Report_alloc_failure("combination_begin", combo_size);
        return;
    }

    // Enumerate, sorted by capacity with ties in enumeration order.
    list[0] = 0;
    if (w.equal) {
        for (int32_t i = 1; i < count; ++i)
            list[i] = static_cast<COMP_PATTERN>(2 * list[i - 1] + 1);
    } else {
        const int32_t c = count;
        count = 1;
        for (int32_t j = 2; j <= c; ++j) {
            const auto m = static_cast<COMP_PATTERN>((vs ? 1 : 0) | (j - 1));
            if (Mask_possible(m))
                list[count++] = m;
        }
        std::stable_sort(list + 1, list + count, [](COMP_PATTERN a, COMP_PATTERN b) {
            return Pattern_capacity(a) < Pattern_capacity(b);
        });
    }

    // Neighbours with the same whole capacity: the later one goes.
    for (int32_t i = 1; i < count;) {
        if (static_cast<int64_t>(Pattern_capacity(list[i - 1])) ==
            static_cast<int64_t>(Pattern_capacity(list[i])))
            Remove_entry(list, nullptr, &count, i);
        else
            ++i;
    }

    float* pairs = nullptr;
    if (!vs) {
        Thin_by_capacity(list, &count);
    } else {
        const int32_t pair_size = 8 * count + 100;
        pairs = static_cast<float*>(pattern_alloc(PATTERN_MEM_TAG, pair_size));
        if (!pairs) {
            Report_alloc_failure("inverterPatterns", pair_size);
            Free_32(PATTERN_MEM_TAG, list);
            return;
        }
        const float min = Db_getfval(rfcp_sctn_min_speed, sg);
        const float max = Db_getfval(rfcp_sctn_max_speed, sg);
        // From here on the variable-speed bits count with their capacity at full speed.
        for (int b = 0; b < PATTERN_BITS_MAX; ++b)
            if ((w.vs_mask >> b) & 1)
                w.capacity[b] = w.capacity[b] * max / 100;
        Compute_speeds(list, count, pairs, min, max);
        if (!w.equal)
            Thin_by_speeds(list, pairs, &count, min, max);
    }

    Db_putval(count, alt ? refr_rack_alt_pattern1_max : rfcp_max_pattern, sg);
    const int32_t list_pnum = alt ? refr_rack_alt_pattern1 : refr_rack_pattern1;
    for (int32_t i = 1; i <= count; ++i) {
        Db_putval(list[i - 1], list_pnum, sg, i);
        Db_putfval(Pattern_capacity(list[i - 1]), rfsg_step_capacity, sg, i);
        if (pairs && i <= PATTERN_SPEEDS_STORED) {
            Db_putfval(pairs[2 * (i - 1)], rfcp_inv_startup_speed, sg, i);
            Db_putfval(pairs[2 * (i - 1) + 1], rfcp_inv_downstart_speed, sg, i);
        }
    }
    Clear_entries_after(sg, list_pnum, count, pairs != nullptr);
    Free_32(PATTERN_MEM_TAG, pairs);
    Free_32(PATTERN_MEM_TAG, list);
}

void Build_all_patterns()
{
    for (int32_t sg = 1; sg <= REFR_SCTN_GRPS; ++sg) {
        if (Db_getval(rfcp_num_of_comp, sg) == 0)
            continue;
        Refr_set_suction_group(sg);
        // A manual list without an entry that runs something would switch every compressor off:
        // until it has one, the automatic list stays in force.
        if (Db_getval(refr_manual_patterns, sg) != 0 && Manual_list_runs_something(sg)) {
            Copy_manual_list(sg);
        } else {
            const bool vs = Db_getval(rfcp_inv_cntl_type, sg, 1) != INV_FIXED_SPEED;
            Load_step_capacities();
            Generate_pattern(vs ? 1 : 0, 0);
            if (vs) {
                Load_step_capacities();
                Generate_pattern(0, 1);
            }
        }
        Index_to_running_capacity(sg);
    }
}

int32_t Max_pattern_count()
{
    const int32_t sg = suction_group;
    if (sg < 1 || sg > REFR_SCTN_GRPS)
        return 0;
    return alternate_pattern[Sg()] ? pv::refr_rack_alt_pattern1_max(Sg()) : pv::rfcp_max_pattern(Sg());
}

COMP_PATTERN Current_pattern_bits()
{
    if (suction_group < 1 || suction_group > REFR_SCTN_GRPS)
        return 0;
    return List_entry(pv::refr_rack_pattern1_index(Sg()));
}

namespace {
// The current suction group's pattern index, 0 without a valid group (outside the list).  The
// suction control asks for it in every pass.
int32_t Group_pattern_index()
{
    return suction_group >= 1 && suction_group <= REFR_SCTN_GRPS ? pv::refr_rack_pattern1_index(Sg()) : 0;
}
}  // namespace

COMP_PATTERN Pattern_bits_up(int32_t n)
{
    const int32_t i = Group_pattern_index();
    const int32_t up = std::min(i + n, Max_pattern_count());
    return Index_in_list(i) && Index_in_list(up) ? List_entry(up) : 0;
}

COMP_PATTERN Pattern_bits_down(int32_t n)
{
    const int32_t i = Group_pattern_index();
    const int32_t down = std::max(i - n, 1);
    return Index_in_list(i) && Index_in_list(down) ? List_entry(down) : 0;
}

int32_t Pattern_position_bit_on(int32_t position, int32_t u)
{
    const int32_t bit = ((u + unloader + position - 1) % PATTERN_BITS_MAX + PATTERN_BITS_MAX) %
                        PATTERN_BITS_MAX;
    return (Current_pattern_bits() >> bit) & 1;
}

int32_t Pattern_bit_on(int32_t u) { return Pattern_position_bit_on(compressor, u); }
