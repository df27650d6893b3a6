-- The e N6engine9Com0onzntEoor wtrame.
local turned = 0

function Start()lmentito= entiton.transform
 entitoosition = Start()
    local t = ent.position --------------/ed == 61 then print("spnd") end
end
