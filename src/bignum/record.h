// What the _new and _free functions of this layer share. Each record keeps its memory object in `dmem`.
#pragma once

#include "common/module/dmem/heap.h"

namespace velm {

template <class Record>
LayerStatus new_record(Record** record, Z_DMEM* dmem, void (*init)(Record&, Z_DMEM*)) {
  *record = nullptr;
  TRY(create(record, dmem));
  init(**record, dmem);
  return LayerStatus::kOk;
}

template <class Record>
void free_record(Record* record) {
  if (record != nullptr) destroy(record, record->dmem);
}

}  // namespace velm
