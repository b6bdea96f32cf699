#ifndef KdTree_h
#define KdTree_h

/**
  A k-d tree of points in k dimensions, each point with an opaque user pointer, and its
  nearest-point query. Points below a node's coordinate on the node's split dimension lie in
  its left subtree, points above it in the right one; the tree keeps the bounding box of all
  its points. Plain functions with explicit allocation: every object made here is freed with
  its own free function. Allocation failures answer null (or -1), leaving nothing allocated.
*/
struct KdTree;
/** The answer of a query: a list of results with an iterator on the current one. */
struct KdRes;

/** A new empty tree of dimension k; null for k < 1 or without memory. */
KdTree *KdCreate(int k);
/** Frees the tree and its nodes; the user data is the caller's. */
void KdFree(KdTree *tree);
/** Adds a point (k coordinates, copied) with its user data: 0, or -1 without memory. */
int KdInsert(KdTree *tree, const double *position, void *data);

/**
  A new result set holding the stored point nearest to the position (k coordinates); among
  points at the same distance the first met by the search stays. Null without tree, for an
  empty tree, or without memory.
*/
KdRes *KdNearest(KdTree *tree, const double *position);
/** KdNearest with the position (x, y, z); null for a tree of another dimension. */
KdRes *KdNearest3(KdTree *tree, double x, double y, double z);
/**
  The user data of the current result, copying its k coordinates into `position` when given;
  null, and nothing copied, once the iterator is past the last result.
*/
void *KdResultItem(KdRes *set, double *position);
/** Frees the result set; the tree's points stay. */
void KdResultFree(KdRes *set);

#endif
