// Where the page's presets stand to one another: the order the tool takes them in, and the groups
// a plan of some of them decides alone.

// The order in which the tool takes the presets of a folder: by path, folder by folder.
export function toolOrder(a, b) {
    return comparePaths(a.path.split('/'), b.path.split('/'));
}

// The same, of paths parted at their "/".
export function comparePaths(x, y) {
    for (let i = 0; i < Math.min(x.length, y.length); i++) {
        if (x[i] !== y[i]) {
            return x[i] < y[i] ? -1 : 1;
        }
    }
    return x.length - y.length;
}

// The presets whose plans may touch one another's, a group for each folder and name up to its
// first dot: the presets of one sound (one folder and stem) are always in one group, and an
// output lies beside its source, so a plan of the presets of some groups decides each of them
// as a plan of them all would. The page parts its presets among its workers by it, and they
// plan again only the groups a change touched.
export function groupOf(path) {
    const slash = path.lastIndexOf('/');
    const dot = path.indexOf('.', slash + 1);
    return dot < 0 ? path : path.slice(0, dot);
}
