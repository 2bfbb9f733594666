/*
 * Checks that Face keeps the material ID, edge visibility and other bits in one flags word without
 * overlap, and that a copied Mesh keeps its faces and returns itself for the display interface.
 */
#include <gtest/gtest.h>

#include "host_sdk.h"

TEST(HostFaceTest, EdgeVisibilityAndMaterialIdShareTheFlagsWordWithoutTouchingEachOther) {
    Face f;
    f.setMatID(7);
    f.setEdgeVisFlags(1, 1, 0);
    EXPECT_EQ(f.getMatID(), 7);
    EXPECT_EQ(f.getEdgeVis(0), 1);
    EXPECT_EQ(f.getEdgeVis(1), 1);
    EXPECT_EQ(f.getEdgeVis(2), 0);
    f.flags |= 0x100;  // another low bit of the host's own
    f.setMatID(0xFFFF);
    // The ID sits in the top 16 bits and the edges in bits 0 to 2: 0xFFFF, the 0x100 bit and edges
    // 1,1,0 (0x3) give 0xFFFF0103.
    EXPECT_EQ(f.flags, 0xFFFF0103u);
    f.setEdgeVisFlags(0, 0, 1);
    EXPECT_EQ(f.flags, 0xFFFF0104u);
    f.setSmGroup(2);
    EXPECT_EQ(f.getSmGroup(), 2u);
}

TEST(HostFaceTest, ACopiedMeshKeepsItsFacesAndAnswersForItself) {
    Mesh a;
    a.setNumVerts(3);
    a.setNumFaces(1);
    a.getFace(0).setMatID(3);
    const Mesh b = a;
    Mesh c;
    c = b;
    EXPECT_EQ(c.getFace(0).getMatID(), 3);
    EXPECT_EQ(c.GetInterface(MaxSDK::Graphics::IMESH_DISPLAY2_INTERFACE_ID()),
              static_cast<BaseInterface*>(&c));
}
