/* Keyed item lists: values under a key (type, id), in the order of their adding. One thread uses a list at a time. */
#ifndef VELM_ITEMS_H
#define VELM_ITEMS_H

#include <velm/base.h>

VELM_BEGIN_API

/* What these functions answer. They are not API statuses. */
enum {
  Z_EITEMS_OK = 0,
  Z_EITEMS_FAILED = 1, /* not found, no memory or a bad argument */
  Z_EITEMS_COMPACT_FAILED = 2
};

/* The flags of an entry. */
enum {
  Z_EITEM_FLAG_ON_HEAP = 0x1,   /* it came from Z_EITEM_new */
  Z_EITEM_FLAG_OWNS_DATA = 0x2, /* it wipes its data and releases it with Z_free */
  Z_EITEM_FLAG_SECRET = 0x4     /* its data was declared secret; owned data is wiped with or without this */
};

/* The flags of a list. */
enum { Z_EITEMS_FLAG_ON_HEAP = 0x1 /* it came from Z_EITEMS_new */ };

/* The flags of the calls that set, add and copy. With neither COPY nor TAKE an entry borrows the caller's data, which
 * must outlive it. */
enum {
  Z_EITEMS_COPY = 0x2,     /* the entry gets a copy of its own, unless there are no bytes */
  Z_EITEMS_KEEP = 0x8,     /* Z_EITEMS_add_Z_EITEM only: the caller's entry itself goes into the list */
  Z_EITEMS_REPLACE = 0x10, /* the earliest entry with the same key is deleted; ignored beside TAKE */
  Z_EITEMS_WIPE = 0x20,    /* a copy gets Z_EITEM_FLAG_SECRET */
  Z_EITEMS_TAKE = 0x40     /* without COPY: the entry owns the caller's Z_malloc block once the call has succeeded */
};

/* The flag of a search. */
enum { Z_EITEMS_WRAP = 0x4 /* at the end, go on from the first entry up to where the search began */ };

/* The key of the entry that Z_EITEMS_compact leaves in a list. */
enum { Z_EITEMS_MARKER_TYPE = 1, Z_EITEMS_MARKER_ID = 32 };

typedef struct Z_EITEM {
  int32_t type; /* neither half of a key may be 0 if the entry is to be found by it */
  int32_t id;
  uint32_t data_type; /* the user's own tag */
  uint8_t* data;      /* NULL in an integer entry */
  uint32_t length;    /* the number of bytes, or the integer */
  uint32_t flags;
} Z_EITEM;

struct Z_EITEMS {
  int32_t count;
  int32_t capacity;
  Z_EITEM** entries;
  uint8_t* compact_buffer;
  uint32_t flags;
  uint32_t compact_size;
};

/* An empty entry on the heap; NULL when there is no memory. */
Z_EITEM* Z_EITEM_new(void);

/* Makes an empty entry of the caller's memory. */
void Z_EITEM_init(Z_EITEM* entry);

/* Gives an entry a key and a value, and the data type 0. The data that it owned is released; a new value that lies
 * within that data is always copied. A failure leaves the entry as it was. */
int32_t Z_EITEM_set(Z_EITEM* entry, int32_t type, int32_t id, const void* data, uint32_t length, uint32_t flags);

/* Copies an entry and its data into `to`, or into a new entry if that is NULL. Answers NULL if a new entry cannot be
 * made; a given one is answered even when the copy failed, and is then unchanged. */
Z_EITEM* Z_EITEM_dup(Z_EITEM* to, const Z_EITEM* from, uint32_t flags);

/* Releases the data that an entry owns, and the entry if it is on the heap. NULL is ignored. */
void Z_EITEM_free(Z_EITEM* entry);

/* An empty list on the heap; NULL when there is no memory. */
Z_EITEMS* Z_EITEMS_new(void);

/* Makes an empty list of the caller's memory. */
void Z_EITEMS_init(Z_EITEMS* list);

/* Releases all entries, and the list if it is on the heap; any other list is left empty. NULL is ignored. */
void Z_EITEMS_free(Z_EITEMS* list);

/* Appends an entry. Z_EITEM_FLAG_SECRET among the flags acts as Z_EITEMS_WIPE. The value may be that of the entry
 * which it replaces. A failure leaves the list as it was. */
int32_t Z_EITEMS_add(Z_EITEMS* list, int32_t type, int32_t id, uint32_t data_type, const void* data, uint32_t length,
                     uint32_t flags);

/* The same for the key and value of `entry`. Data that it owns is copied whatever the flags say. */
int32_t Z_EITEMS_add_Z_EITEM(Z_EITEMS* list, Z_EITEM* entry, uint32_t flags);

/* Finds the first entry with the key from the index *cursor on (from 0 without a cursor; from the last entry if it is
 * above the count) and moves the cursor behind it. The key (0, 0) matches any entry and never wraps. The entry stays
 * the list's; *entry is NULL on failure. */
int32_t Z_EITEMS_find_Z_EITEM(const Z_EITEMS* list, int32_t type, int32_t id, int32_t* cursor, Z_EITEM** entry,
                              uint32_t flags);

/* Lends the entry at *index and advances the index. *entry is NULL on failure. */
int32_t Z_EITEMS_get_Z_EITEM(const Z_EITEMS* list, int32_t* index, Z_EITEM** entry);

/* Succeeds if the list has an entry of the type for each id of an array that ends with 0. */
int32_t Z_EITEMS_check_list(const Z_EITEMS* list, int32_t type, const int32_t* ids);

/* Releases the earliest entry with the key. The others keep their order. The flags are not used. */
int32_t Z_EITEMS_delete(Z_EITEMS* list, int32_t type, int32_t id, uint32_t flags);

/* Adds every entry of `from` to `to`, or to a new list if that is NULL, and answers that list. Without Z_EITEMS_COPY
 * the data that the entries do not own is shared, that of a compacted list included. Answers NULL on failure, when a
 * given list keeps what was added so far. */
Z_EITEMS* Z_EITEMS_dup(Z_EITEMS* to, const Z_EITEMS* from, uint32_t flags);

/* Moves the data of all entries, borrowed data too, into one buffer that the list owns and wipes. It adds the marker,
 * an integer entry which holds the buffer's size if an entry is secret or Z_EITEMS_WIPE is given. */
int32_t Z_EITEMS_compact(Z_EITEMS* list, uint32_t flags);

/* Writes a list in a flat form, in the machine's byte order: the count, then for each entry six 32-bit words (type,
 * id, data type, 1 if it has data, length, flags) and its data. *needed, if given, receives the size. A NULL buffer
 * only asks for that; one that is too small fails and is not written. */
int32_t Z_EITEMS_to_binary(const Z_EITEMS* list, uint32_t size, uint8_t* buffer, uint32_t* needed);

/* Adds the entries of a flat form; without Z_EITEMS_COPY they point into the buffer, and Z_EITEMS_TAKE is ignored.
 * *used, if given, receives the number of bytes read. Entries added before a failure stay. */
int32_t Z_EITEMS_from_binary(Z_EITEMS* list, uint32_t size, const uint8_t* buffer, uint32_t flags, uint32_t* used);

VELM_END_API

#endif
