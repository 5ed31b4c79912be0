"""The page as a screen reader meets it: Chromium's accessibility tree, read
over the DevTools protocol."""


def reading_order(driver):
    """The nodes a screen reader reads, in the order it reads them: the tree
    walked depth first, through the nodes it passes over."""
    nodes = driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]
    by_id = {node["nodeId"]: node for node in nodes}
    waiting = [node for node in nodes if "parentId" not in node]
    assert len(waiting) == 1, "one root"
    order = []
    while waiting:
        node = waiting.pop()
        if not node.get("ignored"):
            order.append(node)
        waiting += reversed([by_id[child] for child in node.get("childIds", [])
                             if child in by_id])
    return order


def role(node):
    return node["role"]["value"]


def name(node):
    return node.get("name", {}).get("value")


def description(node):
    return node.get("description", {}).get("value")


def node_property(node, property_name):
    found = [entry["value"].get("value") for entry in node.get("properties", [])
             if entry["name"] == property_name]
    return found[0] if found else None
