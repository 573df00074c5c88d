// Initialisation downloads made of fixed-layout records: the DM and DC case controllers receive
// their circuit's settings as a numbered series of records, one record per message and per reply.
// A family describes its records as tables of fields (offset, width, the circuit parameter and
// element it comes from, and its conversion); a record whose layout is not a plain list of
// parameters (schedules by weekday, channels, the node's name) adds a builder of its own.
//
// Every record starts with its number; 16-bit fields go most significant byte first.  A value
// that does not fit its field is clamped, never wrapped.  The download keeps the circuit and case
// it started with for all its steps, whatever the screens select meanwhile.
#pragma once
#include <cstdint>

#include "db/dbpoint.h"

constexpr int32_t REC_BUFFER_SIZE = 32;

// Conversions of a field's value.
enum REC_CONV : uint8_t {
    RC_INT,         // the parameter's value as an integer
    RC_TEMP_ABS,    // an absolute temperature, by the family's rule
    RC_TEMP_DIFF,   // a temperature difference, by the family's rule
    RC_TIME_OF_DAY, // hour x 100 + minute stored, minutes after midnight sent
};

struct REC_FIELD {
    uint8_t offset;
    uint8_t width;      // 1 or 2 bytes
    uint16_t pnum;      // a parameter of the object, read at its indexes (and the element)
    uint8_t element;    // 0: none
    uint8_t conv;       // REC_CONV
    const char* label;  // the console trace's label
};

// A record being built: its bytes and the download's object (a circuit [SG][CT] and its case, or
// an HVAC unit [AH]).
struct REC_BUILD {
    uint8_t buf[REC_BUFFER_SIZE];
    int32_t sg, ct, ca;
    int32_t objects;       // the object's indexes: 2 (sg, ct) or 1 (sg holds the unit)
    int32_t address;       // the node's network address
    int32_t point;         // the node's position
    const char* trace;     // the family's trace code ("DM"), or null for none
};

struct REC_FAMILY;
struct REC_DEF {
    uint16_t number;
    uint8_t size;
    const REC_FIELD* fields;
    uint8_t field_count;
    void (*special)(const REC_FAMILY& family, REC_BUILD& b);   // fields beyond the table, or null
};

struct REC_FAMILY {
    BDPT_KIND kind;                        // the node kind (BDPT_KIND_DM, BDPT_KIND_DC)
    int32_t addr_pnum;                     // the case's node: [SG][CT][CA]
    uint16_t audit_phrase;                 // the node kind's name in the audit entry
    const REC_DEF* records;
    int32_t record_count;
    int32_t (*temperature)(float value, bool absolute);   // the family's temperature rule
    const char* trace;                     // the console trace's code, or null
};

// Run state of a record download: the object it started with and the next record (1-based).
struct REC_RUN {
    uint8_t active;
    int32_t sg, ct, ca;
    int32_t part;
    BDPT_REC rec;
};
extern REC_RUN dm_init_run, dc_init_run;

// One step of a record download: with nothing waiting, starts the download of the case at the
// MMI's selection and sends record 1; on a reply sends the next record; after the last one's
// reply (part count of the kind's row in NODE_KIND_DEF) ends with "Operation Successful" and the
// node's status and time.  A node without a network address ends at once as failed, nothing sent.
void Rec_init_step(const REC_FAMILY& family, REC_RUN& run);

// Builds record `part` (1-based) of `family` into b.buf for the case of b; its size, 0 for a part
// outside the family's records.
int32_t Rec_build(const REC_FAMILY& family, int32_t part, REC_BUILD& b);

// Puts one field: the value clamped to the field's width (16-bit temperatures signed, other
// 16-bit fields and bytes unsigned), most significant byte first, traced when the build traces.
void Rec_put(REC_BUILD& b, int32_t offset, int32_t width, int32_t value, bool is_signed, const char* label);
// A parameter of the build's object, as an integer and as a float.
int32_t Rec_value(const REC_BUILD& b, int32_t pnum, int32_t element = 0);
float Rec_fvalue(const REC_BUILD& b, int32_t pnum, int32_t element = 0);
// Minutes after midnight of a stored hour x 100 + minute.
int32_t Rec_minutes(int32_t hhmm);

// The DM and DC downloads (Node_init_step hands kinds 11 and 13 here).
void Dm_init_step();
void Dc_init_step();
extern const REC_FAMILY DM_FAMILY, DC_FAMILY;

void Recinit_reset();
