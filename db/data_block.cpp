/*
 * Converts a block prefix to its 16 stored bytes and back: BlockSize at offset 0, Reserved
 * unchanged from offset 4. Neither direction checks BlockSize, so a damaged length comes through
 * as stored.
 */
#include "db/data_block.h"

#include <algorithm>

#include "db/byte_order.h"

namespace ferrolin {

DataPrefixBytes EncodeDataBlockPrefix(const DataBlockPrefix& prefix) {
    DataPrefixBytes bytes{};
    PutI32(bytes.data(), prefix.BlockSize);
    std::copy(prefix.Reserved.begin(), prefix.Reserved.end(), bytes.begin() + 4);
    return bytes;
}

DataBlockPrefix DecodeDataBlockPrefix(const DataPrefixBytes& bytes) {
    DataBlockPrefix prefix;
    prefix.BlockSize = GetI32(bytes.data());
    std::copy(bytes.begin() + 4, bytes.end(), prefix.Reserved.begin());
    return prefix;
}

}  // namespace ferrolin
