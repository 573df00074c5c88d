// Point addresses: decoding, encoding, records, texts, the point list by tag and the point gets.
#include "db/dbphrase.h"
#include "db/dbpoint.h"
#include "db/dbtrace.h"
#include "kernel/kvars.h"
#include "db_gen/pv.h"
#include "tests/support/db_fixture.h"
#include "host/host_console.h"

#include <array>
#include <cstring>
#include <cstdio>
#include <string>

namespace {
using DbPoint = QzDbTest;


void Expect_invalid(const BDPT_REC& r)
{
    EXPECT_EQ(r.kind_asked, BDPT_KIND_INVALID);
    EXPECT_EQ(r.kind, BDPT_KIND_INVALID);
    EXPECT_EQ(r.point, 0);
    EXPECT_EQ(r.node, 0);
    EXPECT_EQ(r.board, 0);
    EXPECT_EQ(r.channel, 0);
    EXPECT_EQ(r.addr, 0);
}

// Gives slot p of an I/O or node kind an address (the address table only).
void Set_address(BDPT_KIND kind, int32_t p, uint16_t addr)
{
    const PARM_DEF& d = parm_def[Db_parm_index(POINT_KIND_DEF[kind].addr_pnum)];
    static_cast<uint16_t*>(d.storage)[p - 1] = addr;
}

void Set_tag(BDPT_KIND kind, int32_t p, const char* tag)
{
    const PARM_DEF& d = parm_def[Db_parm_index(POINT_KIND_DEF[kind].tag_pnum)];
    char* slot = static_cast<char*>(d.storage) + (p - 1) * d.elem_size;
    std::memset(slot, 0, d.elem_size);
    std::strncpy(slot, tag, d.elem_size - 1);
}

std::string Text_of(BDPT_REC r)
{
    std::memset(r.text, 'x', sizeof r.text);
    Bdpt_to_text(&r);
    return std::string(r.text, strnlen(r.text, sizeof r.text));
}

std::string List_text(const uint8_t* list)
{
    std::string s;
    char item[8];
    for (int i = 1; i <= list[0]; ++i) {
        std::snprintf(item, sizeof item, i > 1 ? " %d" : "%d", list[i]);
        s += item;
    }
    return s;
}
}  // namespace

TEST_F(DbPoint, DecodeSplitsEveryAddressRange)
{
    struct Case {
        int32_t addr;
        BDPT_KIND kind;
        uint8_t node, board, channel, expansion;
    } cases[] = {
        {5, BDPT_KIND_INVALID, 5, 0, 0, 0},            // field node
        {512, BDPT_KIND_INVALID, 12, 0, 3, 0},         // board point 3 of node 12
        {1099, BDPT_KIND_INVALID, 99, 0, 8, 0},
        {12345, BDPT_KIND_RCO, 45, 3, 12, 0},       // RCO: device point 12 of module 3 of node 45
        {29305, BDPT_KIND_INVALID, 5, 0, 3, 0},        // expansion channel 3
        {30905, BDPT_KIND_INVALID, 5, 0, 9, 1},        // expansion channel 9, flagged
        {49005, BDPT_KIND_CTL, 5, 10, 17, 0},       // Ctl: device point 17 of module 10 of node 5
        {49205, BDPT_KIND_CTL, 5, 11, 17, 0},       // the same on module 11
        {65012, BDPT_KIND_CAL, 0, 0, 12, 0},        // calculated point 12
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.addr);
        BDPT_REC r;
        Bdpt_decode_addr(&r, BDPT_KIND_INVALID, c.addr);
        EXPECT_EQ(r.kind_asked, BDPT_KIND_INVALID);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.point, 0);   // no kind asked: no slot looked up
        EXPECT_EQ(r.node, c.node);
        EXPECT_EQ(r.board, c.board);
        EXPECT_EQ(r.channel, c.channel);
        EXPECT_EQ(r.expansion, c.expansion);
        EXPECT_EQ(r.addr, c.addr);
    }
}

TEST_F(DbPoint, DecodeRefusesValuesInNoRangeOrWithFieldsOutOfRange)
{
    for (int32_t addr : {0, 0xffdc, 200, 300, 400, 1100, 29000, 29950, 30050, 31700, 33000, 33400,
                         60400, 65000, 65097, 70000, -5}) {
        SCOPED_TRACE(addr);
        BDPT_REC r;
        std::memset(&r, 0x5a, sizeof r);
        Bdpt_decode_addr(&r, BDPT_KIND_INVALID, addr);
        Expect_invalid(r);
    }
}

TEST_F(DbPoint, DecodeFindsTheSlotThatOwnsTheAddress)
{
    // Sensor input slot 7 sits at board point 3 of node 12.
    Set_address(BDPT_KIND_SI, 7, 512);
    pv::dbsy_anlg_si_bp_index(11, 2) = 7;
    BDPT_REC r;
    Bdpt_decode_addr(&r, BDPT_KIND_SI, 512);
    EXPECT_EQ(r.kind_asked, BDPT_KIND_SI);
    EXPECT_EQ(r.kind, BDPT_KIND_SI);
    EXPECT_EQ(r.point, 7);
    EXPECT_EQ(r.node, 12);
    EXPECT_EQ(r.channel, 3);

    // An index table entry whose slot has another address names no slot.
    Set_address(BDPT_KIND_SI, 7, 612);
    Bdpt_decode_addr(&r, BDPT_KIND_SI, 512);
    EXPECT_EQ(r.kind, BDPT_KIND_SI);
    EXPECT_EQ(r.point, 0);

    // A board address is no node address, and a VO has only two points per board.
    Bdpt_decode_addr(&r, BDPT_KIND_RT, 512);
    Expect_invalid(r);
    Bdpt_decode_addr(&r, BDPT_KIND_VO, 512);
    Expect_invalid(r);

    // Module and calculated points are found through their own tables.
    Set_address(BDPT_KIND_SI, 9, 49005);
    pv::dbsy_ctl_bp_index(4, 0, 16) = 9;
    Bdpt_decode_addr(&r, BDPT_KIND_SI, 49005);
    EXPECT_EQ(r.kind, BDPT_KIND_CTL);
    EXPECT_EQ(r.point, 9);
    Bdpt_decode_addr(&r, BDPT_KIND_OI, 49005);   // device point 17 is an SI point
    Expect_invalid(r);
    Set_address(BDPT_KIND_OI, 4, 65012);
    pv::dbsy_cal_bp_index(11) = 4;
    Bdpt_decode_addr(&r, BDPT_KIND_OI, 65012);
    EXPECT_EQ(r.kind, BDPT_KIND_CAL);
    EXPECT_EQ(r.point, 4);
    Bdpt_decode_addr(&r, BDPT_KIND_RO, 65012);
    Expect_invalid(r);

    // Node addresses through the node kind's index table, up to the kind's count.
    Set_address(BDPT_KIND_RT, 3, 42);
    pv::dbsy_octl_rt_bp_index(41) = 3;
    Bdpt_decode_addr(&r, BDPT_KIND_RT, 42);
    EXPECT_EQ(r.point, 3);
    Bdpt_decode_addr(&r, BDPT_KIND_RT, 150);
    Expect_invalid(r);
    Bdpt_decode_addr(&r, BDPT_KIND_OI, 42);
    Expect_invalid(r);
}

TEST_F(DbPoint, EncodeIsTheInverseOfDecode)
{
    struct Case {
        int32_t node, board, channel;
        uint16_t addr;
    } cases[] = {
        {5, 10, 17, 49005},   // Ctl: 32000 + 17000 + 0 + 5
        {5, 11, 17, 49205},
        {45, 3, 12, 12345},   // RCO
        {12, 0, 3, 512},      // board point
        {0, 0, 12, 65012},    // calculated point
        {42, 0, 0, 42},       // node
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.addr);
        BDPT_REC r;
        Bdpt_encode_addr(&r, BDPT_KIND_INVALID, c.node, c.board, c.channel);
        EXPECT_EQ(r.addr, c.addr);
        BDPT_REC back;
        Bdpt_decode_addr(&back, BDPT_KIND_INVALID, c.addr);
        EXPECT_EQ(back.node, r.node);
        EXPECT_EQ(back.board, r.board);
        EXPECT_EQ(back.channel, r.channel);
    }
    BDPT_REC r;
    for (auto f : {std::array<int32_t, 3>{100, 3, 12}, {5, 10, 29}, {200, 10, 1}, {0, 0, 97},
                   {200, 0, 0}, {100, 0, 3}, {5, 0, 9}}) {
        SCOPED_TRACE(f[0] * 10000 + f[1] * 100 + f[2]);
        Bdpt_encode_addr(&r, BDPT_KIND_INVALID, f[0], f[1], f[2]);
        Expect_invalid(r);
    }
    Bdpt_encode_addr(&r, BDPT_KIND_SI, 0, 0, 0);
    Expect_invalid(r);
    Bdpt_encode_addr(&r, BDPT_KIND_OI, 7, 0, 0);   // node addresses are for node kinds
    Expect_invalid(r);
}

TEST_F(DbPoint, EncodeAskedAsAModuleKindTakesTheFoundPointsKind)
{
    Set_address(BDPT_KIND_SI, 9, 49005);
    pv::dbsy_ctl_bp_index(4, 0, 16) = 9;
    BDPT_REC r;
    Bdpt_encode_addr(&r, BDPT_KIND_CTL, 5, 10, 17);
    EXPECT_EQ(r.point, 9);
    EXPECT_EQ(r.kind_asked, BDPT_KIND_SI);
    EXPECT_EQ(r.kind, BDPT_KIND_CTL);

    // A calculated point asked as Cal takes its slot's kind.
    pv::dbsy_cal_node_type(11) = BDPT_KIND_OI;
    Set_address(BDPT_KIND_OI, 4, 65012);
    pv::dbsy_cal_bp_index(11) = 4;
    Bdpt_encode_addr(&r, BDPT_KIND_CAL, 0, 0, 12);
    EXPECT_EQ(r.kind_asked, BDPT_KIND_OI);
    EXPECT_EQ(r.point, 4);
    Bdpt_encode_addr(&r, BDPT_KIND_RO, 0, 0, 12);
    Expect_invalid(r);
}

TEST_F(DbPoint, EncodeExpansionChannels)
{
    pv::ecio_legacy_iotype() = 1;
    pv::ecio_cfg16_chan_typ(4) = 3;   // node 5: channels 1-8 of inputs are flagged
    struct Case {
        BDPT_KIND kind;
        int32_t channel;
        uint16_t addr;   // 0: refused
        uint8_t expansion;
    } cases[] = {
        {BDPT_KIND_SI, 3, 30305, 1},   // typed node, input kind: flagged
        {BDPT_KIND_RO, 3, 29305, 0},   // relays never take the type's flag
        {BDPT_KIND_SI, 9, 30905, 1},   // 9-16 always flagged
        {BDPT_KIND_RO, 9, 0, 0},       // ... and refused for relays
        {BDPT_KIND_SI, 83, 29305, 0},  // 80-88: 0-8 without the flag
        {BDPT_KIND_SI, 103, 30305, 1}, // 100-116: 0-16 with it
        {BDPT_KIND_SI, 80, 0, 0},      // channel 0
        {BDPT_KIND_SI, 17, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", channel " << c.channel);
        BDPT_REC r;
        Bdpt_encode_addr(&r, c.kind, 5, 0, c.channel);
        if (c.addr == 0) {
            Expect_invalid(r);
            continue;
        }
        EXPECT_EQ(r.addr, c.addr);
        EXPECT_EQ(r.expansion, c.expansion);
        EXPECT_EQ(r.kind, c.kind);
    }
    // The owning slot must carry the address itself.
    Set_address(BDPT_KIND_SI, 11, 30905);
    pv::dbsy_anlg_si_bp_index(4, 8) = 11;
    BDPT_REC r;
    Bdpt_encode_addr(&r, BDPT_KIND_SI, 5, 0, 9);
    EXPECT_EQ(r.point, 11);
    Set_address(BDPT_KIND_SI, 11, 29905);
    Bdpt_decode_addr(&r, BDPT_KIND_SI, 30905);
    EXPECT_EQ(r.point, 0);
}

TEST_F(DbPoint, LookupDecodesTheSlotsAddressWithoutRangeChecks)
{
    BDPT_REC r;
    // Assigned, not configured: I/O kinds are invalid by kind, node kinds keep theirs.
    Set_address(BDPT_KIND_SI, 7, 0);
    Bdpt_lookup(&r, BDPT_KIND_SI, 7);
    EXPECT_EQ(r.kind, BDPT_KIND_INVALID);
    EXPECT_EQ(r.point, 7);
    EXPECT_EQ(r.addr, 0);
    Set_address(BDPT_KIND_RT, 3, 0);
    Bdpt_lookup(&r, BDPT_KIND_RT, 3);
    EXPECT_EQ(r.kind, BDPT_KIND_RT);
    EXPECT_EQ(r.kind_asked, BDPT_KIND_RT);
    EXPECT_EQ(r.point, 3);
    EXPECT_EQ(r.node, 0);

    Set_address(BDPT_KIND_VO, 2, 512);   // a VO board point 3: no range check here
    Bdpt_lookup(&r, BDPT_KIND_VO, 2);
    EXPECT_EQ(r.kind, BDPT_KIND_VO);
    EXPECT_EQ(r.node, 12);
    EXPECT_EQ(r.channel, 3);
    EXPECT_EQ(r.point, 2);

    Set_address(BDPT_KIND_SI, 8, 0xffdc);   // free slot
    // Kinds 17 and -1 are numbers from outside that name no kind.
    for (auto c : {std::pair{BDPT_KIND_SI, 8}, {BDPT_KIND_SI, 0}, {BDPT_KIND_SI, 256}, {BDPT_KIND_RT, 121},
                   {Bdpt_kind_from_number(17), 1}, {Bdpt_kind_from_number(-1), 1}}) {
        SCOPED_TRACE(testing::Message() << "kind " << c.first << ", point " << c.second);
        Bdpt_lookup(&r, c.first, c.second);
        Expect_invalid(r);
    }
    Set_address(BDPT_KIND_SI, 8, 31000 + 900);   // in no range
    Bdpt_lookup(&r, BDPT_KIND_SI, 8);
    Expect_invalid(r);
}

TEST_F(DbPoint, SetDirectMakesANodeRecord)
{
    Set_address(BDPT_KIND_59X, 6, 17);
    pv::dbsy_octl_59_bp_index(16) = 6;
    BDPT_REC r;
    Bdpt_set_direct(&r, BDPT_KIND_59X, 17);
    EXPECT_EQ(r.addr, 17);
    EXPECT_EQ(r.node, 17);
    EXPECT_EQ(r.point, 6);
    Bdpt_set_direct(&r, BDPT_KIND_59X, 18);
    EXPECT_EQ(r.point, 0);
    Bdpt_set_direct(&r, BDPT_KIND_59X, 200);
    Expect_invalid(r);
}

TEST_F(DbPoint, TextsOfRecords)
{
    struct Case {
        int32_t platform;
        BDPT_KIND kind;
        uint8_t node, board, channel, expansion;
        const char* text;
    } cases[] = {
        {0, BDPT_KIND_RCO, 5, 2, 3, 0, "05-2.3"},
        {0, BDPT_KIND_RCO, 5, 0, 3, 0, "05- ."},      // node without module
        {0, BDPT_KIND_RCO, 5, 2, 0, 0, "05-2."},      // node without channel
        {0, BDPT_KIND_RCO, 5, 2, 150, 0, "05-2."},    // channels of 100 or more count as 0
        {0, BDPT_KIND_CTL, 5, 10, 17, 0, "005:1"},
        {0, BDPT_KIND_CTL, 5, 11, 20, 0, "005:12"},
        {0, BDPT_KIND_CTL, 5, 10, 0, 0, "005:"},
        {0, BDPT_KIND_TEXT_RCO, 5, 2, 12, 0, "05-2.0"},    // a channel above 9 shows 0
        {0, BDPT_KIND_TEXT_RCO, 5, 2, 7, 0, "05-2.7"},
        {0, BDPT_KIND_TEXT_CTL, 5, 1, 3, 0, "105:3"},      // node = module x 100 + node
        {0, BDPT_KIND_TEXT_CTL2, 5, 1, 3, 0, "105:03"},
        {0, BDPT_KIND_TEXT_CTL2, 5, 12, 3, 0, "000:03"},   // a node above 999 prints 0
        {0, BDPT_KIND_CAL, 0, 0, 12, 0, "Ca-12"},
        {0, BDPT_KIND_RT, 7, 0, 0, 0, "  7"},
        {0, BDPT_KIND_RT, 150, 0, 0, 0, "  0"},
        {0, BDPT_KIND_GN, 150, 0, 0, 0, "150"},
        {0, BDPT_KIND_INVALID, 0, 0, 0, 0, "00-0.0"},
        {2, BDPT_KIND_INVALID, 0, 0, 0, 0, "00-0.0"},
        {0, BDPT_KIND_SI, 12, 0, 3, 0, "12-3"},
        {0, BDPT_KIND_SI, 12, 0, 0, 0, "12-"},
        {0, BDPT_KIND_SI, 12, 0, 12, 0, "12-0"},
        {1, BDPT_KIND_SI, 5, 0, 3, 0, "105-3"},
        {1, BDPT_KIND_SI, 5, 0, 9, 1, "105-09"},
        {1, BDPT_KIND_SI, 21, 0, 3, 0, "205-3"},
        {1, BDPT_KIND_SI, 21, 0, 0, 0, "205-"},
        {1, BDPT_KIND_SI, 3, 104, 2, 0, "304-2"},    // modules from 100: group = node
        {1, BDPT_KIND_SI, 12, 104, 2, 0, "004-2"},   // a group above 9 prints 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        pv::ecio_legacy_iotype() = static_cast<uint8_t>(c.platform);
        BDPT_REC r{};
        r.kind = c.kind;
        r.node = c.node;
        r.board = c.board;
        r.channel = c.channel;
        r.expansion = c.expansion;
        EXPECT_EQ(Text_of(r), c.text);
    }
}

// A calculated point's address is headed by the phrase "Ca" in the MMI's language, read through
// the text services like the database's other texts; the text is cut to its two columns.
TEST_F(DbPoint, CalculatedPointPrefixIsThePhraseInTheMmiLanguage)
{
    static constexpr uint32_t CA_PHRASE = 67;
    static const DB_TEXT_SERVICES texts{
        [](uint32_t phrase, int32_t lang) -> const char* {
            if (phrase != CA_PHRASE)
                return "?";
            return lang == 0 ? "Ca" : lang == 1 ? "Kb" : "%s%n long";
        },
        [](uint32_t, int32_t) { return 0u; },
        [](const char* name) { return std::strcmp(name, "Ca") == 0 ? CA_PHRASE : 0u; },
    };
    Db_set_text_services(&texts);
    struct Case {
        uint8_t lang;
        const char* text;
    } cases[] = {{0, "Ca-12"}, {1, "Kb-12"}, {2, "%s-12"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        mmi_lang = c.lang;
        BDPT_REC r{};
        r.kind = BDPT_KIND_CAL;
        r.channel = 12;
        EXPECT_EQ(Text_of(r), c.text);
    }
    mmi_lang = 0;
    Db_set_text_services(nullptr);
}

TEST_F(DbPoint, TextAlwaysFitsTheRecord)
{
    // Whatever the fields, the text keeps to its 7 bytes and the bytes after it stay.
    for (int platform = 0; platform <= 2; ++platform) {
        pv::ecio_legacy_iotype() = static_cast<uint8_t>(platform);
        for (const BDPT_KIND kind : {BDPT_KIND_OI, BDPT_KIND_VO, BDPT_KIND_RT, BDPT_KIND_GN, BDPT_KIND_RCO, BDPT_KIND_CTL,
                                     BDPT_KIND_CAL, BDPT_KIND_TEXT_RCO, BDPT_KIND_TEXT_CTL, BDPT_KIND_TEXT_CTL2,
                                     BDPT_KIND_INVALID}) {
            for (int v : {0, 9, 99, 100, 199, 255}) {
                struct {
                    BDPT_REC r;
                    uint8_t guard[8];
                } s;
                std::memset(&s, 0xee, sizeof s);
                s.r.kind = kind;
                s.r.node = s.r.board = s.r.channel = static_cast<uint8_t>(v);
                s.r.expansion = 1;
                Bdpt_to_text(&s.r);
                EXPECT_LT(strnlen(s.r.text, sizeof s.r.text), sizeof s.r.text);
                for (uint8_t g : s.guard)
                    EXPECT_EQ(g, 0xee);
            }
        }
    }
}

TEST_F(DbPoint, NumberingFunctions)
{
    EXPECT_EQ(Dev_point_kind(1), BDPT_KIND_OI);
    EXPECT_EQ(Dev_point_kind(16), BDPT_KIND_RO);
    EXPECT_EQ(Dev_point_kind(17), BDPT_KIND_SI);
    EXPECT_EQ(Dev_point_kind(25), BDPT_KIND_VO);
    EXPECT_EQ(Dev_point_kind(29), BDPT_KIND_INVALID);
    EXPECT_EQ(Dev_point_kind(0), BDPT_KIND_INVALID);

    EXPECT_EQ(Node_module_point(3, 12), 4);
    EXPECT_EQ(Node_module_point(10, 17), 1);
    EXPECT_EQ(Node_module_point(11, 20), 12);
    EXPECT_EQ(Node_module_point(12, 1), 0);
    EXPECT_EQ(Node_module_point(1, 29), 0);

    EXPECT_EQ(Node_board_slot(BDPT_KIND_OI, 1), 1);
    EXPECT_EQ(Node_board_slot(BDPT_KIND_SI, 9), 17);   // the ninth point wraps onto the module's first
    EXPECT_EQ(Node_board_slot(BDPT_KIND_VO, 2), 26);
    EXPECT_EQ(Node_board_slot(BDPT_KIND_59X, 1), 0);
    EXPECT_EQ(Node_board_slot(BDPT_KIND_OI, 0), 0);

    EXPECT_EQ(Node_io_module_num(1), 10);
    EXPECT_EQ(Node_io_module_num(16), 11);
    EXPECT_EQ(Node_io_module_num(17), 0);
    EXPECT_EQ(Node_io_module_num(0), 0);

    EXPECT_EQ(Point_kind_class(BDPT_KIND_OI), 1);
    EXPECT_EQ(Point_kind_class(BDPT_KIND_SI), 0);
    EXPECT_EQ(Point_kind_class(BDPT_KIND_GN), 2);
    EXPECT_EQ(Point_kind_class(Bdpt_kind_from_number(17)), 255);

    EXPECT_EQ(Point_num_in_range(BDPT_KIND_RT, 99), 99);
    EXPECT_EQ(Point_num_in_range(BDPT_KIND_RT, 100), 0);
    EXPECT_EQ(Point_num_in_range(BDPT_KIND_GN, 199), 199);
    EXPECT_EQ(Point_num_in_range(BDPT_KIND_CTL, 199), 199);
    EXPECT_EQ(Point_num_in_range(BDPT_KIND_RT, 0), 0);
    EXPECT_EQ(Point_num_in_range(Bdpt_kind_from_number(23), 1), 0);

    struct Case {
        int32_t platform;
        BDPT_KIND kind;
        int32_t n, result;
    } cases[] = {
        {0, BDPT_KIND_VO, 2, 2}, {0, BDPT_KIND_VO, 3, 0}, {2, BDPT_KIND_VO, 4, 4}, {1, BDPT_KIND_OI, 16, 16}, {0, BDPT_KIND_OI, 9, 0},
        {1, BDPT_KIND_RO, 9, 0}, {0, BDPT_KIND_RCO, 28, 28}, {0, BDPT_KIND_CAL, 96, 96}, {0, BDPT_KIND_RT, 1, 0}, {0, BDPT_KIND_OI, 0, 0},
    };
    for (const Case& c : cases) {
        pv::ecio_legacy_iotype() = static_cast<uint8_t>(c.platform);
        EXPECT_EQ(Io_point_in_range(c.kind, c.n), c.result) << c.platform << " " << c.kind << " " << c.n;
    }
}

TEST_F(DbPoint, ListByNameSelectsByTagAndSortsByAddress)
{
    // Node slots of kind DC: tags name the circuits they serve.
    Set_address(BDPT_KIND_DC, 1, 30);
    Set_tag(BDPT_KIND_DC, 1, "RK01SG02CT03");
    Set_address(BDPT_KIND_DC, 2, 0);   // assigned, no address
    Set_tag(BDPT_KIND_DC, 2, "RK01SG02CT03");
    Set_address(BDPT_KIND_DC, 3, 12);
    Set_tag(BDPT_KIND_DC, 3, "RK01SG02CT03");
    Set_address(BDPT_KIND_DC, 4, 7);
    Set_tag(BDPT_KIND_DC, 4, "RK01SG02CT04");
    // Every other slot is free.
    uint8_t list[256];
    EXPECT_EQ(Bdpt_list_by_name(list, sizeof list, BDPT_KIND_DC, "SG%02dCT%02d", 2, 3), 0);
    EXPECT_EQ(List_text(list), "3 1 2");   // by node; no address last
    EXPECT_EQ(Bdpt_list_by_name(list, sizeof list, BDPT_KIND_DC, "#SG%02dCT%02d", 2, 3), 0);
    EXPECT_EQ(List_text(list), "3 1");
    EXPECT_EQ(Bdpt_list_by_name(list, sizeof list, BDPT_KIND_DC, "#"), 0);   // every slot with an address
    EXPECT_EQ(List_text(list), "4 3 1");
    EXPECT_EQ(Bdpt_list_by_name(list, sizeof list, BDPT_KIND_DC, "CT04|CT09"), 0);
    EXPECT_EQ(List_text(list), "4");
    EXPECT_EQ(Bdpt_list_by_name(list, sizeof list, BDPT_KIND_DC, nullptr, "CT03"), 0);
    EXPECT_EQ(List_text(list), "3 1 2");
    EXPECT_EQ(Bdpt_list_by_name(list, sizeof list, BDPT_KIND_DC, ""), 0);
    EXPECT_EQ(List_text(list), "4 3 1 2");

    // Without the address sort: by tag, equal tags by name.
    pv::dbsy_bp_sort() = 0;
    std::strcpy(pv::raw::octl_name(0), "Zeta");
    std::strcpy(pv::raw::octl_name(1), "Alpha");
    std::strcpy(pv::raw::octl_name(2), "Mid");
    EXPECT_EQ(Bdpt_list_by_name(list, sizeof list, BDPT_KIND_DC, ""), 0);
    EXPECT_EQ(List_text(list), "2 3 1 4");
}

TEST_F(DbPoint, ListByNameKeepsTheExchangeOrderOfEqualEntries)
{
    // Equal tags and names: the exchange sort moves the later "A" to the front and leaves the
    // two "B" in the order its swaps gave them.
    pv::dbsy_bp_sort() = 0;
    const char* tags[] = {"B", "B", "A", "B", "A"};
    for (int32_t p = 1; p <= 5; ++p) {
        Set_address(BDPT_KIND_DC, p, 10 + p);
        Set_tag(BDPT_KIND_DC, p, tags[p - 1]);
    }
    uint8_t list[256];
    EXPECT_EQ(Bdpt_list_by_name(list, sizeof list, BDPT_KIND_DC, ""), 0);
    EXPECT_EQ(List_text(list), "3 5 1 4 2");
}

TEST_F(DbPoint, ListByNameSortsAddressFormsByGroup)
{
    // Slot keys: group (RCO 1, Ctl 2, I/O 4, Cal 5), node, module, channel.
    Set_address(BDPT_KIND_SI, 1, 65003);   // Cal
    Set_address(BDPT_KIND_SI, 2, 49005);   // Ctl node 5
    Set_address(BDPT_KIND_SI, 3, 512);     // board node 12
    Set_address(BDPT_KIND_SI, 4, 17305);   // RCO node 5
    Set_address(BDPT_KIND_SI, 5, 305);     // board node 5
    Set_address(BDPT_KIND_SI, 6, 31900);   // in no range
    for (int p = 1; p <= 6; ++p)
        Set_tag(BDPT_KIND_SI, p, "AB");
    uint8_t list[256];
    EXPECT_EQ(Bdpt_list_by_name(list, sizeof list, BDPT_KIND_SI, "AB"), 0);
    EXPECT_EQ(List_text(list), "4 2 5 3 1 6");
}

TEST_F(DbPoint, ListByNameRefusalsAndTheListBound)
{
    uint8_t list[256];
    list[0] = 99;
    EXPECT_EQ(Bdpt_list_by_name(list, sizeof list, Bdpt_kind_from_number(17), ""), 2);
    EXPECT_EQ(list[0], 0);
    EXPECT_EQ(pv::erro_latest_fnc(), 17);
    const std::string long_pattern(101, 'A');
    EXPECT_EQ(Bdpt_list_by_name(list, sizeof list, BDPT_KIND_OI, "%s", long_pattern.c_str()), 3);
    EXPECT_EQ(pv::erro_latest_result_code(), DB_DIM);
    EXPECT_EQ(pv::erro_read_count(Db_parm_index(dbsy_digi_oi_bdpt_tag)), 1);
    EXPECT_EQ(Bdpt_list_by_name(list, sizeof list, BDPT_KIND_OI, nullptr, long_pattern.c_str()), 3);
    EXPECT_EQ(Bdpt_list_by_name(list, sizeof list, BDPT_KIND_OI, "%s", long_pattern.c_str() + 1), 0);

    // A short list takes the first entries of the sorted list and nothing beyond itself.
    for (int p = 1; p <= 5; ++p) {
        Set_address(BDPT_KIND_OI, p, static_cast<uint16_t>(200 + 100 + 6 - p));   // nodes 5..1
        Set_tag(BDPT_KIND_OI, p, "X");
    }
    struct {
        uint8_t list[3];
        uint8_t guard[4];
    } s;
    std::memset(&s, 0xee, sizeof s);
    EXPECT_EQ(Bdpt_list_by_name(s.list, sizeof s.list, BDPT_KIND_OI, "X"), 0);
    EXPECT_EQ(List_text(s.list), "5 4");
    for (uint8_t g : s.guard)
        EXPECT_EQ(g, 0xee);
}

TEST_F(DbPoint, ListByNameIsTracedWithReadTracing)
{
    Set_db_error_report_level(100);
    Set_address(BDPT_KIND_RT, 2, 9);
    Set_tag(BDPT_KIND_RT, 2, "AH03RT00");
    uint8_t list[256];
    Console();
    Bdpt_list_by_name(list, sizeof list, BDPT_KIND_RT, "AH%02d", 3);
    EXPECT_EQ(Console(), "dbsy_octl_rt_bdpt_tag            GEBP(RT, \"AH03\") = 2\n");
    Bdpt_list_by_name(list, sizeof list, BDPT_KIND_RCO, "");
    EXPECT_EQ(Console(), "ERROR(BAD_PNUM): GEBP(4741..)\n");
}

TEST_F(DbPoint, GetbpDecodesTheAssignedPoint)
{
    pv::raw::rfct_case_temp(1, 2, 3) = 7;   // sensor input slot 7
    Set_address(BDPT_KIND_SI, 7, 512);
    BDPT_REC r;
    EXPECT_EQ(Db_getbp(&r, rfct_case_temp, 2, 3, 4), DB_AOK);
    EXPECT_EQ(r.kind_asked, BDPT_KIND_SI);
    EXPECT_EQ(r.kind, BDPT_KIND_SI);
    EXPECT_EQ(r.point, 7);
    EXPECT_EQ(r.node, 12);
    EXPECT_EQ(r.channel, 3);
    EXPECT_EQ(Db_get_assigned_bdpt(rfct_case_temp, 2, 3, 4), 7);

    Set_address(BDPT_KIND_SI, 7, 0);   // assigned, not configured
    EXPECT_EQ(Db_get_assigned_bdpt(rfct_case_temp, 2, 3, 4), 0);
    EXPECT_EQ(Db_getbp(&r, rfct_case_temp, 2, 3, 4), DB_AOK);
    EXPECT_EQ(r.point, 7);
    EXPECT_EQ(r.kind, BDPT_KIND_INVALID);

    EXPECT_EQ(Db_getbp(&r, rfct_case_temp, 6, 3, 4), DB_DIM);
    Expect_invalid(r);
    EXPECT_EQ(Db_get_assigned_bdpt(rfct_case_temp, 6, 3, 4), 0);
    EXPECT_EQ(Db_getbp(&r, 999), DB_PNUM);
    Expect_invalid(r);
}

TEST_F(DbPoint, GetbpOfAWholeSelectionReadsItsFirstElement)
{
    // 3000 elements selected: the record is filled from the first, nothing beyond it is written.
    pv::raw::rfct_case_temp(0, 0, 0) = 7;
    Set_address(BDPT_KIND_SI, 7, 512);
    struct {
        BDPT_REC r;
        uint8_t guard[32];
    } s;
    std::memset(&s, 0xee, sizeof s);
    EXPECT_EQ(Db_getbp(&s.r, rfct_case_temp, 0xffff, 0xffff, 0xffff), DB_AOK);
    EXPECT_EQ(s.r.point, 7);
    EXPECT_EQ(s.r.node, 12);
    for (uint8_t g : s.guard)
        EXPECT_EQ(g, 0xee);
}

TEST_F(DbPoint, NodeNames)
{
    char text[32];
    std::strcpy(pv::raw::octl_name(3), "Node four");
    EXPECT_STREQ(Node_name_text(text, sizeof text, BDPT_KIND_59X, 4), "Node four");
    // RT nodes take their HVAC unit's name, falling back to the node's own.
    EXPECT_STREQ(Node_name_text(text, sizeof text, BDPT_KIND_RT, 4), "Node four");
    pv::raw::octl_rtc_ah_num(3) = 2;
    std::strcpy(pv::raw::hvac_unit_name(1), "Sales floor");
    EXPECT_STREQ(Node_name_text(text, sizeof text, BDPT_KIND_RT, 4), "Sales floor");
    pv::raw::hvac_ct_ah_num(3) = 2;
    EXPECT_STREQ(Node_name_text(text, sizeof text, BDPT_KIND_CT, 4), "Sales floor");
    // GN nodes their first description line.
    EXPECT_STREQ(Node_name_text(text, sizeof text, BDPT_KIND_GN, 4), "Node four");
    std::strcpy(pv::raw::octl_description(3, 0), "Pack 2");
    EXPECT_STREQ(Node_name_text(text, sizeof text, BDPT_KIND_GN, 4), "Pack 2");
    // I/O kinds their point name.
    std::strcpy(pv::raw::anlg_name(9), "Case 1");
    EXPECT_STREQ(Node_name_text(text, sizeof text, BDPT_KIND_SI, 10), "Case 1");
    EXPECT_STREQ(Node_name_text(text, sizeof text, Bdpt_kind_from_number(17), 4), "");
    EXPECT_STREQ(Node_name_text(text, sizeof text, BDPT_KIND_RT, 0), "");
    EXPECT_STREQ(Node_name_text(text, sizeof text, BDPT_KIND_RT, 121), "");
    char small[5];
    EXPECT_STREQ(Node_name_text(small, sizeof small, BDPT_KIND_GN, 4), "Pack");
}
