/*
 * Copies the four link fields between a LinkBlock and its payload; both directions use the same
 * offsets, so what one writes the other reads back.
 */
#include "db/link_block.h"

#include "db/byte_order.h"

namespace ferrolin {

namespace lo = link_offsets;

void EncodeLinkBlock(const LinkBlock& link, LinkPayloadBytes& payload) {
    PutI32(payload.data() + lo::kTargetPos, link.TargetPos);
    PutI32(payload.data() + lo::kLinkMode, link.LinkMode);
    link.TargetFile.EncodeTo(payload.data() + lo::kTargetFile);
    link.TargetHeader.EncodeTo(payload.data() + lo::kTargetHeader);
}

// Checks nothing: a zeroed payload decodes to TargetPos 0 and LinkMode 0.
LinkBlock DecodeLinkBlock(const LinkPayloadBytes& payload) {
    LinkBlock link;
    link.TargetPos = GetI32(payload.data() + lo::kTargetPos);
    link.LinkMode = GetI32(payload.data() + lo::kLinkMode);
    link.TargetFile.DecodeFrom(payload.data() + lo::kTargetFile);
    link.TargetHeader.DecodeFrom(payload.data() + lo::kTargetHeader);
    return link;
}

}  // namespace ferrolin
