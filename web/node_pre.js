// Node's fetch cannot read a plain path, and the loader prefers fetch when there is one; hidden, the
// module reads its .wasm from the disk.
var fetch;
