// Session commands for single parameters: the get and put families, "GETBP", "CHECKBP", "PIDX"
// and "DIMLIST".
//
// A get or put line is "WORD param dim.. [= value..]".  The parameter and index arguments are
// read into an argument array (markers for "ALL", "RANGE", "DIMLIST", point lists, ...), the
// values of a put into temp_buf in the command's data type, and the call goes to the database's
// get or put engine.  The result is always shown as the database's trace line: the engines trace
// by themselves when the report level asks for it, and the command then prints the line exactly
// when the engine did not.
#include "win/sess_parm.h"

#include "db/dbget.h"
#include "db/dbpoint.h"
#include "db/dbput.h"
#include "db/dbsel.h"
#include "db/dbtrace.h"
#include "kernel/text.h"
#include "win/console.h"
#include "win/sess_args.h"
#include "host/host_console.h"
#include "win/session.h"
#include "win/session_commands.h"
#include "host/host_reset.h"

#include <cstdio>
#include <cstring>

alignas(8) char temp_buf[TEMP_BUF_SIZE];

namespace {
void Sess_parm_reset()
{
    Reset_zero(temp_buf, sizeof temp_buf);
}
const RESET_REGISTRATION reset_entry{RESET_RANK_PROGRAM, "win/sess_parm", Sess_parm_reset};
}

namespace {
// Type letters; a letter's position is the element type code handed to the database.
constexpr char TYPE_LETTERS[] = "BWFTISA";

// Argument slots a command line may fill, and the slots the database always sees defined.
constexpr int ARG_SLOTS = 255;
constexpr int ARG_DEFINED = 13;

// Point kinds that "GETBP" lists: those with a tag table.
constexpr BDPT_KIND GETBP_KIND_LAST = BDPT_KIND_LAST;
// Integers a "GETBP" pattern format may take.
constexpr int GETBP_ARGS = 10;

const char GET_LETTER_SYNTAX[] =
    "Syntax:  [A|C]GET[B|W|F|T|I|S|A]  param_num  dimension_info..         or   GET[F]VAL"
    "           param_num  dimension_info..\n";
const char PUT_LETTER_SYNTAX[] =
    "Syntax:     [GL|81]PUT[B|W|F|T|I|S|A]  param_num  dimen_info.. = value(s)\n"
    "         or [GL|81]PUT[F]VAL           param_num  dimen_info.. = value\n"
    "         or         FORCEVAL           param_num  dimen_info.. = value\n"
    "         or        PUTDEFAULT          param_num  dimen_info..";
const char GETBP_SYNTAX[] = "Syntax:  GETBP  node_type  [search_tag_fmt]  [0_to_10_numeric_args..]";
const char CHECKBP_SYNTAX[] = "Syntax:  CHECKBP  param_num  dimension_info..";
const char PIDX_SYNTAX[] = "Syntax:  PIDX  param_num";
const char DIMLIST_SYNTAX[] =
    "Syntax:  DIMLIST  dimension_name  new_dimension_index\n"
    "         or   DIMLIST  PRINT  [dimension_name]";
const char DIMLIST_PRINT_SYNTAX[] = "Syntax:  DIMLIST  PRINT  [dimension_name]";

// One get or put command word and the database call it makes.
struct PARM_CMD {
    bool put;
    bool putdefault;
    int32_t code;   // row of the call-name table
    int32_t type;   // element type code 0-6
};

// Words that name one call outright.
struct EXACT_WORD {
    const char* word;
    bool put;
    int32_t code;
    int32_t type;
};
constexpr EXACT_WORD EXACT_WORDS[] = {
    {"GETVAL", false, DB_CALL_GETVAL, DB_INT},         {"GETFVAL", false, DB_CALL_GETFVAL, DB_FLOAT},
    {"PUTVAL", true, DB_CALL_PUTVAL, DB_INT},          {"PUTFVAL", true, DB_CALL_PUTFVAL, DB_FLOAT},
    {"FORCEVAL", true, DB_CALL_FORCEVAL, DB_INT},      {"PUTDEFAULT", true, DB_CALL_PUTDEFAULT, DB_INT},
    {"GLPUTVAL", true, DB_CALL_GL_PUTVAL, DB_INT},     {"GLPUTFVAL", true, DB_CALL_GL_PUTFVAL, DB_FLOAT},
    {"81PUTVAL", true, DB_CALL_P81_PUTVAL, DB_INT},    {"81PUTFVAL", true, DB_CALL_P81_PUTFVAL, DB_FLOAT},
};

// Words made of a prefix and an optional type letter (none means I).  `codes` holds the call
// code per letter of TYPE_LETTERS, -1 where the letter is refused.
struct LETTER_WORD {
    const char* prefix;
    bool put;
    int32_t codes[7];
};
constexpr LETTER_WORD GET_WORDS[] = {
    {"GET", false, {DB_CALL_GETB, DB_CALL_GETW, DB_CALL_GETF, DB_CALL_GETT, DB_CALL_GETI, DB_CALL_GETS,
                    DB_CALL_GETA}},
    {"AGET", false, {DB_CALL_AGETB, -1, DB_CALL_AGETF, -1, DB_CALL_AGETI, -1, -1}},
    {"CGET", false, {DB_CALL_CGETB, -1, DB_CALL_CGETF, -1, DB_CALL_CGETI, -1, -1}},
};
constexpr LETTER_WORD PUT_WORDS[] = {
    {"PUT", true, {DB_CALL_PUTB, DB_CALL_PUTW, DB_CALL_PUTF, DB_CALL_PUTT, DB_CALL_PUTI, DB_CALL_PUTS,
                   DB_CALL_PUTA}},
    {"GLPUT", true, {DB_CALL_GL_PUTB, DB_CALL_GL_PUTW, DB_CALL_GL_PUTF, DB_CALL_GL_PUTT, DB_CALL_GL_PUTI,
                     DB_CALL_GL_PUTS, DB_CALL_GL_PUTA}},
    {"81PUT", true, {DB_CALL_P81_PUTB, DB_CALL_P81_PUTW, DB_CALL_P81_PUTF, DB_CALL_P81_PUTT, DB_CALL_P81_PUTI,
                     DB_CALL_P81_PUTS, DB_CALL_P81_PUTA}},
};

enum WORD_CLASS { WORD_OTHER, WORD_OK, WORD_BAD_LETTER };

WORD_CLASS Classify_letter_word(const char* word, const LETTER_WORD* table, int rows, PARM_CMD* cmd)
{
    const size_t wlen = std::strlen(word);
    for (int r = 0; r < rows; ++r) {
        const LETTER_WORD& w = table[r];
        const size_t plen = std::strlen(w.prefix);
        if (wlen > plen + 1 || std::strncmp(word, w.prefix, plen) != 0)
            continue;
        int letter = DB_INT;
        if (wlen == plen + 1) {
            const char* at = std::strchr(TYPE_LETTERS, word[plen]);
            if (!at)
                return WORD_BAD_LETTER;
            letter = static_cast<int>(at - TYPE_LETTERS);
        }
        if (w.codes[letter] < 0)
            return WORD_BAD_LETTER;
        *cmd = PARM_CMD{w.put, false, w.codes[letter], letter};
        return WORD_OK;
    }
    return WORD_OTHER;
}

HOST_WINDOW Owner() { return session_msgbox_owner; }

void Refuse_text(const char* text) { Sim_message_box(Owner(), MB_ICONSTOP, "%s", text); }

// The reader's next word; an empty text at the end of the line or without a reader.
const char* Next_word(TEXT_READER* reader) { return reader ? Text_next_token(reader) : ""; }

// Turns every comma of the line from the current word on into a blank, so that the words after
// it may be separated by commas.
void Commas_to_blanks(TEXT_READER* reader)
{
    if (!reader)
        return;
    for (char* p = Text_rest_of_line(reader); p && *p; ++p)
        if (*p == ',')
            *p = ' ';
}

// Upper-cased copy of a word for comparing it with keywords.  A word too long for the copy is
// cut; no keyword is that long, so it then matches none.
struct KEYWORD {
    char text[32];
};
KEYWORD Upper_word(const char* word)
{
    KEYWORD k{};
    size_t i = 0;
    for (; word[i] && i + 1 < sizeof k.text; ++i) {
        const char c = word[i];
        k.text[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    k.text[i] = 0;
    return k;
}

bool Equal_no_case(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b) {
        char x = *a, y = *b;
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return *a == *b;
}

// Row of the point kind whose code is `word` (any case), among the kinds that have an index
// table; BDPT_KIND_INVALID when none.
BDPT_KIND Point_kind_of_code(const char* word)
{
    // Every row of the table: the point kinds, then the RCO, controller and calculated kinds.
    static_assert(decltype(POINT_KIND_DEF)::Has(BDPT_KIND_CAL) && decltype(POINT_KIND_DEF)::size() == POINT_KIND_COUNT);
    for (const BDPT_KIND k : Bdpt_kinds(BDPT_KIND_OI, BDPT_KIND_CAL))
        if (POINT_KIND_DEF[k].index_table && Equal_no_case(word, POINT_KIND_DEF[k].code))
            return k;
    return BDPT_KIND_INVALID;
}

// Relative parameter selectors accepted in place of a parameter number.
constexpr const char* SELECTOR_WORDS[] = {"BP_NUM", "BP_TAG", "BP_VAL", "BP_NAME"};

// The parameter and index arguments of a get or put line.
struct PARM_LINE {
    int32_t pnum;
    int32_t slot[ARG_SLOTS];
    int n;             // slots filled
    int vector_slot;   // the slot that stands for cur_dim after "DIMLIST", -1 none
};

// Reads "param dim.." up to the end of the line or, for a put that takes values, up to the '='
// word.  False on a syntax error.
bool Read_param_line(TEXT_READER* reader, const PARM_CMD& cmd, PARM_LINE* pl)
{
    const bool wants_eq = cmd.put && !cmd.putdefault;
    bool have_pnum = false;
    bool eq_found = false;
    bool vector_form = false;
    pl->n = 0;
    pl->vector_slot = -1;
    while (pl->n < ARG_SLOTS) {
        const char* tok = Next_word(reader);
        if (!*tok)
            break;
        int32_t err = 0;
        const int32_t v = Sess_int(tok, &err);
        if (!err) {
            if (!have_pnum) {
                pl->pnum = v;
                have_pnum = true;
            } else
                pl->slot[pl->n++] = v;
            continue;
        }
        if (wants_eq && tok[0] == '=') {
            eq_found = true;
            break;
        }
        const KEYWORD k = Upper_word(tok);
        if (!have_pnum) {
            int sel = -1;
            for (int s = 0; s < 4; ++s)
                if (std::strcmp(k.text, SELECTOR_WORDS[s]) == 0)
                    sel = s;
            if (sel < 0)
                return false;
            pl->pnum = sel;
            have_pnum = true;
        } else if (std::strcmp(k.text, "ALL") == 0) {
            pl->slot[pl->n++] = DB_IDX_ALL;
        } else if (std::strcmp(k.text, "RANGE") == 0) {
            pl->slot[pl->n++] = DB_IDX_RANGE;
        } else if (std::strncmp(k.text, "DIMLIST", 7) == 0) {
            if (std::strcmp(k.text, "DIMLIST") == 0) {
                if (pl->n + 2 > ARG_SLOTS)
                    return false;
                pl->slot[pl->n++] = DB_IDX_VECTOR;
                pl->vector_slot = pl->n;
                pl->slot[pl->n++] = 0;
            } else if (std::strcmp(k.text, "DIMLIST_OVERRIDE") == 0) {
                const int32_t nth = Sess_int(Next_word(reader), &err);
                if (err || pl->n + 3 > ARG_SLOTS)
                    return false;
                pl->slot[pl->n++] = DB_IDX_VECTOR_NTH;
                pl->vector_slot = pl->n;
                pl->slot[pl->n++] = 0;
                pl->slot[pl->n++] = nth;
            } else
                return false;
            vector_form = true;
            break;
        } else if (pl->n == 0) {
            const BDPT_KIND kind = Point_kind_of_code(k.text);
            if (kind != BDPT_KIND_INVALID)
                pl->slot[pl->n++] = Bdpt_kind_number(kind);   // the kind's index table
            else if (std::strcmp(k.text, "BPLIST") == 0 || std::strcmp(k.text, "BPILIST") == 0)
                pl->slot[pl->n++] = DB_IDX_POINT_LIST;
            else if (std::strcmp(k.text, "BPINDEX") == 0)
                pl->slot[pl->n++] = DB_IDX_POINT;
            else
                return false;
        } else
            return false;
    }
    if (!have_pnum)
        return false;
    // The selection vector ends the index arguments; whatever stands between it and the '='
    // of a put is passed over, as it is after it in a get.
    if (wants_eq && vector_form && !eq_found) {
        for (const char* tok = Next_word(reader); *tok; tok = Next_word(reader))
            if (tok[0] == '=') {
                eq_found = true;
                break;
            }
    }
    return !wants_eq || eq_found;
}

void Refuse_param_syntax(const char* word, const PARM_CMD& cmd)
{
    if (!cmd.put || cmd.putdefault)
        Sim_message_box(Owner(), MB_ICONSTOP, "Syntax:  %s  param_num  dimension_info..", word);
    else
        Sim_message_box(Owner(), MB_ICONSTOP, "Syntax:  %s  param_num  dimension_info.. = value%s",
                        word, DB_CALL_NAME[cmd.code].single ? "" : "(s)");
}

// The definition whose name the trace shows: the parameter itself, or for a relative selector
// the selected parameter of the point kind (or of the point kind of the parameter) named by the
// first index argument; negative when there is none.
int32_t Trace_def(int32_t pnum, const DB_ARGS& args)
{
    if (pnum >= 0 && pnum <= 4) {
        const int32_t named = Db_resolve_selector(pnum, args.At(0));
        return named == pnum ? -1 : Db_parm_index(named);
    }
    return Db_parm_index(pnum);
}

// Bytes one element of data type `type` takes in the value buffer.
int64_t Type_width(int32_t type, const PARM_DEF& d)
{
    switch (type) {
    case DB_BYTE: return 1;
    case DB_WORD:
    case DB_SWORD: return 2;
    case DB_FLOAT:
    case DB_INT: return 4;
    default: return d.elem_size;
    }
}

// Values a put reads from the line (for type A one per byte).  The selection's own element
// count as the database reads it from the value buffer; where the database cannot tell (a
// selection it will refuse), the count walked through the index arguments.
int64_t Put_value_count(const PARM_CMD& cmd, const PARM_LINE& pl, const DB_ARGS& args, int32_t def)
{
    const PARM_DEF& written = parm_def[def];
    const int64_t esize = written.elem_size;
    if (DB_CALL_NAME[cmd.code].single)
        return 1;
    const uint32_t size = Db_selection_size_args(cmd.type, pl.pnum, args);
    const int64_t width = Type_width(cmd.type, written);
    if (size > 0 && width > 0)
        return cmd.type == DB_ARRAY ? size : size / width;

    // The definition whose dimensions the indexes address, and the first index slot.
    int32_t count_def = def;
    int pos = 0;
    const int32_t first = static_cast<int32_t>(pl.n > 0 ? pl.slot[0] : 0);
    if (pl.pnum >= 0 && pl.pnum <= 4) {
        if (first > 16)
            count_def = Db_parm_index(first);
        pos = 1;
    } else if (written.point_role == POINT_ROLE_INDEXED) {
        pos = 1;
        const int32_t named = Db_parm_index(first);
        if (named >= 0)
            count_def = named;
    }
    // Counts beyond the scratch buffer are refused whatever their size: keep them from
    // overflowing on the way.
    constexpr int64_t COUNT_CAP = static_cast<int64_t>(TEMP_BUF_SIZE) + 1;
    int64_t count = 1;
    if (count_def >= 0) {
        auto at = [&](int i) -> int64_t { return i < pl.n ? static_cast<int32_t>(pl.slot[i]) : 0; };
        if (static_cast<uint32_t>(first) == DB_IDX_POINT_LIST && pl.n > 0) {
            count = at(1);
        } else {
            const PARM_DEF& d = parm_def[count_def];
            for (int k = 0; k < d.num_dims && count > 0; ++k) {
                const uint32_t a = static_cast<uint32_t>(at(pos));
                if (a == DB_IDX_ALL) {
                    count *= dim_kind[d.dim_kind[k]].count;
                    pos += 1;
                } else if (a == DB_IDX_RANGE) {
                    count *= at(pos + 2) - at(pos + 1) + 1;
                    pos += 3;
                } else
                    pos += 1;
                if (count > COUNT_CAP)
                    count = COUNT_CAP;
            }
        }
    }
    if (count < 0)
        count = 0;
    if (cmd.type == DB_ARRAY)
        count *= esize;
    return count < COUNT_CAP ? count : COUNT_CAP;
}

// Stores value k of a numeric put into the value buffer; true when the element type could not
// hold it.
bool Store_number(int32_t type, int64_t k, int32_t iv, double fv)
{
    const int64_t width = type == DB_WORD || type == DB_SWORD ? 2 : type == DB_INT || type == DB_FLOAT ? 4 : 1;
    char* at = temp_buf + k * width;
    switch (type) {
    case DB_BYTE:
    case DB_ARRAY: {
        const uint8_t b = static_cast<uint8_t>(iv);
        std::memcpy(at, &b, 1);
        return iv < 0 || iv > 255;
    }
    case DB_WORD: {
        const uint16_t w = static_cast<uint16_t>(iv);
        std::memcpy(at, &w, 2);
        return iv < 0 || iv > 65535;
    }
    case DB_SWORD: {
        const int16_t t = static_cast<int16_t>(iv);
        std::memcpy(at, &t, 2);
        return iv < -32768 || iv > 32767;
    }
    case DB_FLOAT: {
        const float f = static_cast<float>(fv);
        std::memcpy(at, &f, 4);
        return false;
    }
    default:
        std::memcpy(at, &iv, 4);
        return false;
    }
}

// Reads the numbers after '=' into the value buffer.  False (after the message) when there is
// none or one is bad.
bool Read_numbers(TEXT_READER* reader, const PARM_CMD& cmd, int64_t count, int32_t* lost,
                  const char** warning)
{
    Commas_to_blanks(reader);
    const char* tok = Next_word(reader);
    if (!*tok) {
        Refuse_text("No numeric input(s) specified:  nothing written.");
        return false;
    }
    const bool real = cmd.type == DB_FLOAT;
    int64_t filled = 0;
    while (filled < count) {
        int32_t err = 0;
        int32_t iv = 0;
        double fv = 0;
        if (real)
            fv = Parse_real(tok, &err);
        else
            iv = Sess_int(tok, &err);
        if (err) {
            Sim_message_box(Owner(), MB_ICONSTOP, "Invalid %s value:  %s (nothing written).",
                            real ? "float" : "integer", tok);
            return false;
        }
        tok = Next_word(reader);
        // The last value fills the elements left when the line has no more.
        do {
            if (Store_number(cmd.type, filled, iv, fv))
                ++*lost;
            ++filled;
        } while (!*tok && filled < count);
    }
    if (*tok)
        *warning = "Input list too long:  extra value(s) ignored.";
    return true;
}

// Reads the texts after '=' into the value buffer, `esize` bytes per element, texts separated
// by "\0".  False (after the message) when there is none.
bool Read_texts(TEXT_READER* reader, int64_t count, int64_t esize, const char** warning)
{
    const char* text = reader ? Text_rest_of_line(reader) : nullptr;
    if (text && *text == '=')
        ++text;
    if (text && *text == ' ')
        ++text;
    if (!text || !*text) {
        Refuse_text("No string(s) specified:  nothing written.");
        return false;
    }
    for (int64_t e = 0; e < count; ++e) {
        char* elem = temp_buf + e * esize;
        if (!*text && e > 0) {
            std::memcpy(elem, elem - esize, static_cast<size_t>(esize));
            continue;
        }
        int64_t taken = 0;
        bool ended = false;   // the text's "\0" was reached
        while (*text && taken < esize - 1) {
            if (text[0] == '\\' && text[1] == '0') {
                ended = true;
                break;
            }
            elem[taken++] = *text++;
        }
        if (!ended) {
            // The element is full: the rest of this text is dropped.
            while (*text && !(text[0] == '\\' && text[1] == '0'))
                ++text;
            ended = *text != 0;
        }
        if (ended) {
            text += 2;
            if (*text == ' ')
                ++text;
        }
        std::memset(elem + taken, 0, static_cast<size_t>(esize - taken));
    }
    if (*text)
        *warning = "Input list too long:  extra string(s) ignored.";
    return true;
}

// The element type in which "PUTDEFAULT" writes a parameter's default, with that default in
// the value buffer for the trace line.
int32_t Default_into_buffer(int32_t def)
{
    if (def < 0) {
        std::memset(temp_buf, 0, 4);
        return DB_INT;
    }
    const PARM_DEF& d = parm_def[def];
    switch (d.elem_type) {
    case DB_FLOAT: {
        const float f = static_cast<float>(d.default_value) / 10.0f;
        std::memcpy(temp_buf, &f, 4);
        return DB_FLOAT;
    }
    case DB_STRING:
    case DB_ARRAY:
        std::memset(temp_buf, d.default_value & 0xFF, d.elem_size);
        if (d.elem_type == DB_STRING && d.elem_size > 0)
            temp_buf[d.elem_size - 1] = 0;
        return d.elem_type;
    default: {
        const int32_t v = d.default_value;
        std::memcpy(temp_buf, &v, 4);
        return DB_INT;
    }
    }
}

bool Run_get(const char* word, const PARM_CMD& cmd, const PARM_LINE& pl, const DB_ARGS& args)
{
    if (Db_selection_size_args(cmd.type, pl.pnum, args) > static_cast<uint32_t>(TEMP_BUF_SIZE)) {
        Refuse_param_syntax(word, cmd);
        return false;
    }
    const int32_t result = Db_get_core(cmd.code, cmd.type, temp_buf, pl.pnum, args);
    char suffix[32] = "";
    int32_t status = result;
    if (DB_CALL_NAME[cmd.code].assigned_check) {
        std::snprintf(suffix, sizeof suffix, " (bpidx = %d)", result);
        status = last_get_err;
    }
    Db_trace_call(1, cmd.type, Trace_def(pl.pnum, args), status, cmd.code, temp_buf, pl.pnum,
                  args, suffix);
    return true;
}

bool Run_put(const char* word, TEXT_READER* reader, const PARM_CMD& cmd, const PARM_LINE& pl,
             const DB_ARGS& args)
{
    const int32_t def = Trace_def(pl.pnum, args);
    int32_t lost = 0;
    const char* warning = nullptr;
    int32_t type = cmd.type;
    int32_t status;
    if (cmd.putdefault) {
        type = Default_into_buffer(def);
        status = Db_vputdefault(pl.pnum, args);
    } else {
        if (def >= 0) {
            const int64_t count = Put_value_count(cmd, pl, args, def);
            const int64_t width = cmd.type == DB_ARRAY ? 1 : Type_width(cmd.type, parm_def[def]);
            if (width <= 0 || count > TEMP_BUF_SIZE / width) {
                Refuse_param_syntax(word, cmd);
                return false;
            }
            const bool ok = cmd.type == DB_STRING
                                ? Read_texts(reader, count, width, &warning)
                                : Read_numbers(reader, cmd, count, &lost, &warning);
            if (!ok)
                return false;
        }
        status = Db_put_core(cmd.code, cmd.type, temp_buf, pl.pnum, args);
    }
    Db_trace_call(1, type, def, status, cmd.code, temp_buf, pl.pnum, args, "");
    if (status == DB_AOK) {
        if (warning)
            Sim_message_box(Owner(), MB_ICONEXCLAMATION, "%s", warning);
        if (lost > 0)
            Sim_message_box(Owner(), MB_ICONEXCLAMATION,
                            "%d value(s) lost precision due to data-type conversion.", lost);
    }
    return true;
}

bool Run_get_put(const char* word, TEXT_READER* reader, const PARM_CMD& cmd)
{
    PARM_LINE pl;
    pl.pnum = 0;
    if (!Read_param_line(reader, cmd, &pl) || pl.n > DB_ARG_MAX) {
        Refuse_param_syntax(word, cmd);
        return false;
    }
    // Numbers stay numbers: only the slot "DIMLIST" filled passes a selection vector.  Unused
    // slots up to the thirteenth read as 0.
    DB_ARGS args{};
    for (int i = 0; i < pl.n; ++i) {
        if (i == pl.vector_slot)
            args.Add_vector(&cur_dim);
        else
            args.Add_number(pl.slot[i]);
    }
    while (args.count < ARG_DEFINED)
        args.Add_number(0);
    return cmd.put ? Run_put(word, reader, cmd, pl, args) : Run_get(word, cmd, pl, args);
}

// Fills the "GETBP" pattern from a user's format: only "%%" and integer conversions (flags,
// width and precision, then d, i, u, x, X or o) are taken, each with the next of the integers.
// False for any other conversion or a pattern over BDPT_PATTERN_MAX characters.
bool Format_pattern(char* out, const char* format, const int32_t* ints, int nints)
{
    size_t len = 0;
    int used = 0;
    auto append = [&](const char* s, size_t n) {
        if (len + n > static_cast<size_t>(BDPT_PATTERN_MAX))
            return false;
        std::memcpy(out + len, s, n);
        len += n;
        out[len] = 0;
        return true;
    };
    out[0] = 0;
    for (const char* p = format; *p;) {
        if (*p != '%') {
            if (!append(p, 1))
                return false;
            ++p;
            continue;
        }
        ++p;
        if (*p == '%') {
            if (!append("%", 1))
                return false;
            ++p;
            continue;
        }
        // Rebuild the conversion from the characters checked here only.
        char conv_text[16];
        size_t sl = 0;
        conv_text[sl++] = '%';
        while (*p && std::strchr("-+ 0#", *p) && sl < 8)
            conv_text[sl++] = *p++;
        int width = 0, precision = 0;
        const bool has_width = *p >= '1' && *p <= '9';
        bool has_precision = false;
        while (*p >= '0' && *p <= '9') {
            width = width * 10 + (*p++ - '0');
            if (width > BDPT_PATTERN_MAX)
                return false;
        }
        if (*p == '.') {
            has_precision = true;
            ++p;
            while (*p >= '0' && *p <= '9') {
                precision = precision * 10 + (*p++ - '0');
                if (precision > BDPT_PATTERN_MAX)
                    return false;
            }
        }
        const char conv = *p;
        if (!conv || !std::strchr("diuxXo", conv) || used >= GETBP_ARGS)
            return false;
        ++p;
        char tail[12] = "";
        size_t tl = 0;
        if (has_width)
            tl += static_cast<size_t>(std::snprintf(tail, sizeof tail, "%d", width));
        if (has_precision)
            tl += static_cast<size_t>(std::snprintf(tail + tl, sizeof tail - tl, ".%d", precision));
        std::snprintf(tail + tl, sizeof tail - tl, "%c", conv);
        conv_text[sl] = 0;
        char full[32];
        std::snprintf(full, sizeof full, "%s%s", conv_text, tail);
        const int32_t v = used < nints ? ints[used] : 0;
        ++used;
        char piece[BDPT_PATTERN_MAX + 2];
        int n;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        if (conv == 'd' || conv == 'i')
            n = std::snprintf(piece, sizeof piece, full, v);
        else
            n = std::snprintf(piece, sizeof piece, full, static_cast<uint32_t>(v));
#pragma GCC diagnostic pop
        if (n < 0 || !append(piece, static_cast<size_t>(n)))
            return false;
    }
    return true;
}

// "GETBP kind [format] [integers..]": the points of a kind whose tags match the pattern.  A
// refusal keeps the result true.
bool Run_getbp(TEXT_READER* reader)
{
    const KEYWORD k = Upper_word(Next_word(reader));
    const BDPT_KIND kind = Point_kind_of_code(k.text);
    char format[256];
    int32_t ints[GETBP_ARGS] = {};
    int nints = 0;
    bool ok = kind <= GETBP_KIND_LAST;
    if (ok) {
        const char* f = Next_word(reader);
        ok = std::strlen(f) < sizeof format;
        if (ok)
            std::snprintf(format, sizeof format, "%s", f);
        Commas_to_blanks(reader);
    }
    while (ok) {
        const char* tok = Next_word(reader);
        if (!*tok)
            break;
        int32_t err = 0;
        const int32_t v = Sess_int(tok, &err);
        if (err || nints >= GETBP_ARGS)
            ok = false;
        else
            ints[nints++] = v;
    }
    char pattern[BDPT_PATTERN_MAX + 1];
    if (ok)
        ok = Format_pattern(pattern, format, ints, nints);
    if (!ok) {
        Refuse_text(GETBP_SYNTAX);
        return true;
    }
    uint8_t* list = reinterpret_cast<uint8_t*>(temp_buf);
    const int32_t r = Bdpt_list_by_name(list, 256, kind, nullptr, pattern);
    const int32_t status = r == 0 ? DB_AOK : r == 2 ? DB_PNUM : DB_DIM;
    const int32_t tag_pnum = POINT_KIND_DEF[kind].tag_pnum;
    Db_trace_call(1, Bdpt_kind_number(kind), Db_parm_index(tag_pnum), status, 17, list, tag_pnum, Db_args(pattern), "");
    return true;
}

// "CHECKBP param d1 d2 d3": the point an assignment element holds when it has an address.
bool Run_checkbp(TEXT_READER* reader)
{
    int32_t err = 0;
    const int32_t pnum = Sess_int(Next_word(reader), &err);
    if (err) {
        Refuse_text(CHECKBP_SYNTAX);
        return false;
    }
    // The indexes are read without check (a word that is no number reads 0); a number beyond 32
    // bits is refused rather than clamped.
    int32_t d[3];
    for (int i = 0; i < 3; ++i) {
        const char* word = Next_word(reader);
        if (Sess_int_too_wide(word)) {
            Refuse_text(CHECKBP_SYNTAX);
            return false;
        }
        d[i] = Sess_int(word, &err);
    }
    const uint8_t point = Db_get_assigned_bdpt(pnum, d[0], d[1], d[2]);
    PcPrintf("Db_checkbp(%d, %d, %d, %d) = %d\n", pnum, d[0], d[1], d[2], point);
    return true;
}

// "PIDX param": the definition index of a parameter number.
bool Run_pidx(TEXT_READER* reader)
{
    int32_t err = 0;
    const char* word = Next_word(reader);
    if (Sess_int_too_wide(word)) {
        Refuse_text(PIDX_SYNTAX);
        return false;
    }
    const int32_t pnum = Sess_int(word, &err);   // 0 when it is no number
    PcPrintf("Db_pidx(%d) = %d\n", pnum, Db_parm_index(pnum));
    return true;
}

// Terminated copy of a dimension kind's name.
struct DIM_NAME {
    char text[sizeof(DIM_KIND::name) + 1];
};
DIM_NAME Dim_name(int32_t row)
{
    DIM_NAME n{};
    std::memcpy(n.text, dim_kind[row].name, sizeof dim_kind[row].name);
    return n;
}

// "DIMLIST name n" sets an entry of cur_dim; "DIMLIST PRINT [name]" shows entries and always
// fails, so that a script stops after it.
bool Run_dimlist(TEXT_READER* reader)
{
    const KEYWORD first = Upper_word(Next_word(reader));
    if (std::strcmp(first.text, "PRINT") != 0) {
        int32_t row = -1;
        for (int32_t r = 0; r < DIM_KIND_COUNT && row < 0; ++r)
            if (std::strcmp(Dim_name(r).text, first.text) == 0)
                row = r;
        int32_t err = 0;
        const int32_t n = Sess_int(Next_word(reader), &err);
        if (row >= 0 && n >= 1 && n <= dim_kind[row].count) {
            cur_dim[row] = n;
            return true;
        }
        Refuse_text(DIMLIST_SYNTAX);
        return false;
    }
    const KEYWORD name = Upper_word(Next_word(reader));
    int printed = 0;
    for (int32_t r = 0; r < DIM_KIND_COUNT; ++r) {
        const DIM_NAME dn = Dim_name(r);
        if (name.text[0] && std::strcmp(dn.text, name.text) != 0)
            continue;
        PcPrintf("%*s = %d\n", 5, dn.text, cur_dim[r]);
        ++printed;
        if (name.text[0])
            break;
    }
    if (printed == 0)
        Refuse_text(DIMLIST_PRINT_SYNTAX);
    return false;
}
}

bool Sess_parm_command(const char* word, TEXT_READER* reader, bool* handled)
{
    *handled = true;
    if (std::strcmp(word, "CHECKBP") == 0)
        return Run_checkbp(reader);
    if (std::strcmp(word, "PIDX") == 0)
        return Run_pidx(reader);
    if (std::strcmp(word, "DIMLIST") == 0)
        return Run_dimlist(reader);

    PARM_CMD cmd{};
    for (const EXACT_WORD& w : EXACT_WORDS)
        if (std::strcmp(word, w.word) == 0) {
            cmd = PARM_CMD{w.put, w.code == 29, w.code, w.type};
            return Run_get_put(word, reader, cmd);
        }
    switch (Classify_letter_word(word, GET_WORDS, 3, &cmd)) {
    case WORD_OK: return Run_get_put(word, reader, cmd);
    case WORD_BAD_LETTER: Refuse_text(GET_LETTER_SYNTAX); return false;
    case WORD_OTHER: break;
    }
    if (std::strcmp(word, "GETBP") == 0)
        return Run_getbp(reader);
    switch (Classify_letter_word(word, PUT_WORDS, 3, &cmd)) {
    case WORD_OK: return Run_get_put(word, reader, cmd);
    case WORD_BAD_LETTER: Refuse_text(PUT_LETTER_SYNTAX); return false;
    case WORD_OTHER: break;
    }
    *handled = false;
    return false;
}

bool Sess_checkbp(TEXT_READER* reader) { return Run_checkbp(reader); }
bool Sess_getbp(TEXT_READER* reader) { return Run_getbp(reader); }
bool Sess_pidx(TEXT_READER* reader) { return Run_pidx(reader); }
bool Sess_dimlist(TEXT_READER* reader) { return Run_dimlist(reader); }
