// Keyed item lists read from their flat form, then worked on by a sequence of calls that the input chooses.
#include <velm/items.h>

#include "input.h"
#include "touch.h"

namespace velm::fuzz {
namespace {

// Reads a flat list from the input under chosen flags, writes it back with flat() and reads that
// again, then spends the rest of the input on single calls to the same list. Each turn of the loop
// takes a key, a cursor and a call from the input, and touch() follows every call, so a bad
// pointer shows right after the call that left it. flat() asks for the size first and then writes
// into exactly that room.
Data flat(const Z_EITEMS* list) {
  uint32_t needed = 0;
  check(Z_EITEMS_to_binary(list, 0, nullptr, &needed) == Z_EITEMS_OK, "no size for the flat form");
  // The extra last byte is a guard. With needed at 10, out has 11 bytes and out[10] must still be
  // 0x5a after the write.
  Data out(needed + 1, 0x5a);
  // An empty form has no smaller room to try, and needed - 1 would wrap round to 4294967295.
  if (needed > 0) {
    check(Z_EITEMS_to_binary(list, needed - 1, out.data(), nullptr) != Z_EITEMS_OK, "a flat form in too little room");
  }
  uint32_t written = 0;
  check(Z_EITEMS_to_binary(list, needed, out.data(), &written) == Z_EITEMS_OK, "no flat form in the room asked for");
  check(written == needed && out[needed] == 0x5a, "a flat form of another size than asked for");
  out.resize(needed);
  return out;
}

// Entries that point into a buffer must not outlive it, so every list here ends before the input does.
void run(Input& input) {
  const uint32_t flags = input.byte() & (Z_EITEMS_COPY | Z_EITEMS_TAKE | Z_EITEMS_WIPE);
  const Data form = input.bytes(4096);
  Z_EITEMS* list = Z_EITEMS_new();
  check(list != nullptr, "no list");
  uint32_t used = 0;
  const int32_t read = Z_EITEMS_from_binary(list, static_cast<uint32_t>(form.size()), form.data(), flags, &used);
  // Touched before the result is looked at, since a refused read must leave no bad pointers
  // either.
  touch(*list);
  if (read == Z_EITEMS_OK) {
    check(used <= form.size(), "more read than given");
    // A flat form that reads writes back the same, unless it carried flags that the list does not keep.
    const Data back = flat(list);
    Z_EITEMS* again = Z_EITEMS_new();
    check(Z_EITEMS_from_binary(again, static_cast<uint32_t>(back.size()), back.data(), Z_EITEMS_COPY, nullptr) ==
              Z_EITEMS_OK,
          "a flat form that does not read back");
    check(again->count == list->count, "a flat form that lost entries");
    Z_EITEMS_free(again);
  }

  Data value;
  // A turn takes at least four bytes while there are any, so the loop ends; a turn that starts
  // with fewer goes on with zeros.
  while (!input.empty()) {
    const int32_t type = static_cast<int32_t>(input.below(4));
    const int32_t id = static_cast<int32_t>(input.below(4));
    Z_EITEM* entry = nullptr;
    // From -1 to 6, so that the cursor can lie before the first entry or past the last.
    int32_t cursor = static_cast<int32_t>(input.below(8)) - 1;
    switch (input.below(8)) {
      case 0:
        value = input.bytes(64);
        // A later turn replaces value while the list lives on, so Z_EITEMS_COPY is set whatever
        // the input says.
        Z_EITEMS_add(list, type, id, input.byte(), value.empty() ? nullptr : value.data(),
                     static_cast<uint32_t>(value.size()), Z_EITEMS_COPY | (input.byte() & Z_EITEMS_REPLACE));
        break;
      // A length without data. touch() passes over such an entry, so even a huge length is never
      // followed.
      case 1: Z_EITEMS_add(list, type, id, 0, nullptr, input.word(), input.byte() & Z_EITEMS_REPLACE); break;
      case 2: Z_EITEMS_delete(list, type, id, 0); break;
      case 3:
        if (Z_EITEMS_find_Z_EITEM(list, type, id, &cursor, &entry, input.byte() & Z_EITEMS_WRAP) == Z_EITEMS_OK) {
          check(entry != nullptr, "a found entry that is not there");
          if (type != 0 && id != 0) check(entry->type == type && entry->id == id, "a found entry of another key");
        }
        break;
      case 4: Z_EITEMS_get_Z_EITEM(list, &cursor, &entry); break;
      case 5: Z_EITEMS_compact(list, input.byte() & Z_EITEMS_WIPE); break;
      case 6: {
        Z_EITEMS* copy = Z_EITEMS_dup(nullptr, list, input.byte() & Z_EITEMS_COPY);
        if (copy != nullptr) {
          touch(*copy);
          Z_EITEMS_free(copy);
        }
        break;
      }
      default: flat(list); break;
    }
    touch(*list);
  }
  Z_EITEMS_free(list);
}

}  // namespace
}  // namespace velm::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  velm::fuzz::Input input(data, size);
  velm::fuzz::run(input);
  return 0;
}
